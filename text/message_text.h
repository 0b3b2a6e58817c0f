#pragma once

#include "text/ansi_string.h"

namespace tolvane::rtl {

// The message with its "%s" replaced by text, byte for byte.
AnsiString MessageWith(const char* pattern, const AnsiString& text);

}  // namespace tolvane::rtl
