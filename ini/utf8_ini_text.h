// A settings file saved as UTF-8 by an editor: told apart from code page 932 and turned into it.
#pragma once

#include "ini/ini_file_io.h"

namespace tolvane::rtl {

// The settings text as code page 932. A text read (state Read) is taken as UTF-8 when it is
// well-formed UTF-8 and begins with the UTF-8 byte-order mark, or holds bytes above 0x7F and
// is not valid code page 932; it is then converted (the mark dropped), or, when a line holds
// a character code page 932 cannot hold, refused as Utf8NotCp932 with that line, counted
// from 1. Text valid in both is taken as UTF-8 only when every character beyond ASCII has
// three bytes or more and all of it converts; any other text stays as it is, byte for byte.
FileContents AsCp932Settings(FileContents contents);

}  // namespace tolvane::rtl
