// File names as the settings file's code page 932 texts hold them; no file is touched.
#pragma once

#include "text/ansi_string.h"

namespace tolvane::rtl {

// The path with the extension of its name (from the name's last ".") replaced by
// extension; a name without one gets it appended. The name follows the last path
// separator. On Windows the path is code page 932 text and "\", "/" and a drive colon
// separate; elsewhere the path is the file system's bytes (UTF-8 on Linux) and only "/"
// does.
AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& extension);

}  // namespace tolvane::rtl
