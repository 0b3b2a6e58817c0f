// Small text helpers every library uses: trimming, numbers to text, hexadecimal digits.
#pragma once

#include "text/ansi_string.h"

namespace tolvane::rtl {

// The text without its leading and trailing bytes of code 32 or below (spaces and control
// characters). Bytes of 0x80 and above are parts of characters and stay.
AnsiString Trim(const AnsiString& text);

// The value in decimal, with "-" before a negative one.
AnsiString IntToStr(int value);

// The value of a hexadecimal digit (either case), or -1 for any other byte.
int HexDigitValue(char c);

}  // namespace tolvane::rtl
