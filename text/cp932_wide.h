// Windows only: code page 932 and UTF-16; UTF-8 and UTF-16 are utf16.h's.
#pragma once

// Code page 932 text and the wide text of the Windows functions; Windows builds only.

#include <optional>
#include <string>
#include <string_view>

#include "text/ansi_string.h"

namespace tolvane::rtl {

// The wide form of code page 932 text; nullopt when the bytes are not valid code page 932.
std::optional<std::wstring> WideFromCp932(std::string_view text);

// The code page 932 form of wide text; nullopt when a character has no exact form there.
std::optional<AnsiString> Cp932FromWide(std::wstring_view wide);

}  // namespace tolvane::rtl
