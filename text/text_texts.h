// The text library's messages; the program's own texts are resources/texts.h's.
#pragma once

// The text library's own error messages, in code page 932 (the build compiles a copy of the
// UTF-8 text_texts.cpp whose literals are code page 932 bytes). Each "%s" takes the named text.

namespace tolvane::rtl::texts {

extern const char kNotAnInteger[];  // '%s' is not a valid integer value

}  // namespace tolvane::rtl::texts
