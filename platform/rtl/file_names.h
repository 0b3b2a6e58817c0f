#pragma once

#include "platform/ansi_string.h"

namespace tolvane::rtl {

// The path with its extension (from the last "." after the last path separator or drive
// colon) replaced by extension; a name without one gets it appended.
AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& extension);

}  // namespace tolvane::rtl
