#pragma once

#include "platform/win32/win32_message_box.h"
#include "tests/app/window_driver.h"

namespace tolvane::test {

// The icon of a box the Win32 backend showed, as a person tells it (in
// win32_window_driver.cpp).
BoxIcon NeutralIcon(tolvane::BoxIcon icon);

}  // namespace tolvane::test
