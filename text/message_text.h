// A message with its one "%s" filled in, for the texts of every library.
#pragma once

#include "text/ansi_string.h"

namespace tolvane::rtl {

// The message with its "%s" replaced by text, byte for byte.
AnsiString MessageWith(const char* pattern, const AnsiString& text);

}  // namespace tolvane::rtl
