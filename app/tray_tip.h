// The tip of the notification-area icon, cut to what the icon's record holds.
#pragma once

#include <cstddef>

#include "text/ansi_string.h"

namespace tolvane {

// The most bytes of the application title that the notification-area tip holds.
constexpr std::size_t TipLength = 63;

// The first at most TipLength bytes of the title, cut before a double-byte character that
// would not fit whole: a tip never ends in half a character.
AnsiString TrayTipText(const AnsiString& title);

}  // namespace tolvane
