// Code page 932 bytes and the wide text a window shows, and the input a window may take.
#pragma once

#include <string>

#include "text/ansi_string.h"

namespace tolvane::win32 {

// The text a window shows for code page 932 bytes. Bytes that are not code page 932 are
// shown as U+FFFD each, so that whatever a server sends can still be displayed.
std::wstring ShownFromAnsi(const AnsiString& text);

// The code page 932 bytes of a shown text; a character that code page 932 cannot hold
// (only U+FFFD gets this far, see HoldsInCp932) becomes '?'.
AnsiString AnsiFromShown(const std::wstring& text);

// Whether code page 932 can hold the text. U+FFFD stands for bytes that were set but not
// decodable, and is let through so that such a text can still be edited.
bool HoldsInCp932(const std::wstring& text);

}  // namespace tolvane::win32
