// Code page 932 and UTF-8: how the program's bytes reach what speaks UTF-8 (Qt, a terminal,
// Linux file names) and come back. Each system converts with its own table.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/ansi_string.h"

namespace tolvane::rtl {

// The UTF-8 form of code page 932 text; nullopt when the bytes are not valid code page 932.
std::optional<std::string> Utf8FromCp932(const AnsiString& text);

// The UTF-8 form of any bytes: each byte that starts no character of code page 932 becomes
// U+FFFD, so only the bad bytes are lost and a good character after a bad one still shows.
std::string Utf8FromCp932Replacing(const AnsiString& text);

// The code page 932 form of UTF-8 text; nullopt when the input is not UTF-8 or holds a
// character that code page 932 cannot hold. Nothing is ever replaced by another character.
std::optional<AnsiString> Cp932FromUtf8(std::string_view utf8);

// Whether the byte opens a double-byte character of code page 932.
constexpr bool IsCp932LeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace tolvane::rtl
