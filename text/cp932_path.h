// Windows only: a file's path as the settings file's code page 932 names it.
#pragma once

// Paths for the settings layer, which names files in code page 932; Windows builds only.

#include <optional>
#include <string>

#include "text/ansi_string.h"

namespace tolvane::rtl {

// The path in code page 932 where that holds it; otherwise its short form, which names the
// same file in characters it can. nullopt when there is neither: the file does not exist
// or its volume keeps no short names.
std::optional<AnsiString> Cp932Path(const std::wstring& path);

}  // namespace tolvane::rtl
