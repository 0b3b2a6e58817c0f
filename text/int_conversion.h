// Whole numbers from text, strict and lenient, in decimal or with a hexadecimal prefix.
#pragma once

#include <cstdint>
#include <optional>

#include "text/ansi_string.h"

namespace tolvane::rtl {

// A text that is a whole number: spaces only in front, then an optional sign and decimal
// digits within the 32-bit range, or "$", "x", "X", "0x" or "0X" and up to FFFFFFFF in
// hexadecimal (80000000 and above read as the negative number with the same bits), and
// nothing after the digits.
std::optional<std::int32_t> TryStrToInt(const AnsiString& text);

// The strict conversion: raises EConvertError "'%s' is not a valid integer value".
std::int32_t StrToInt(const AnsiString& text);

// The lenient conversion: def for any text that is not a whole number.
std::int32_t StrToIntDef(const AnsiString& text, std::int32_t def);

}  // namespace tolvane::rtl
