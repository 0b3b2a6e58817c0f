// The text a control shows for the program's code page 932 bytes, in UTF-8, and the bytes
// it gives back: the portable half of every backend's text conversion.
#pragma once

#include <string>

#include "text/ansi_string.h"

namespace tolvane {

// The UTF-8 text shown for code page 932 bytes. Bytes that are not code page 932 are shown
// as U+FFFD each, so that whatever a server sends can still be displayed.
std::string ShownUtf8FromAnsi(const AnsiString& text);

// The code page 932 bytes of a shown UTF-8 text; a character that code page 932 cannot
// hold (only U+FFFD gets this far: the backends refuse the others at input) becomes '?'.
AnsiString AnsiFromShownUtf8(const std::string& shown);

// The bytes last set into a control, with the text it showed for them: while the control
// still shows that text, its bytes are exactly those set.
class RememberedText {
 public:
  void Remember(const AnsiString& bytes, const std::string& shown) {
    bytes_ = bytes;
    shown_ = shown;
  }
  AnsiString BytesOf(const std::string& shown) const {
    return shown == shown_ ? bytes_ : AnsiFromShownUtf8(shown);
  }

 private:
  AnsiString bytes_;
  std::string shown_;
};

}  // namespace tolvane
