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

// The bytes last set into a window, with the text the window showed for them: while the
// window still shows that text, its bytes are exactly those set.
class RememberedText {
 public:
  void Remember(const AnsiString& bytes, const std::wstring& shown) {
    bytes_ = bytes;
    shown_ = shown;
  }
  AnsiString BytesOf(const std::wstring& shown) const {
    return shown == shown_ ? bytes_ : AnsiFromShown(shown);
  }

 private:
  AnsiString bytes_;
  std::wstring shown_;
};

}  // namespace tolvane::win32
