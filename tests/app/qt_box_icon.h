#pragma once

#include "platform/qt/qt_message_box.h"
#include "tests/app/window_driver.h"

namespace tolvane::test {

// The icon of a box the Qt backend showed, as a person tells it (in qt_window_driver.cpp).
BoxIcon NeutralIcon(QMessageBox::Icon icon);

}  // namespace tolvane::test
