// Reading an executable's version information, which the window's caption and title show.
#pragma once

#include <vector>

#include "text/ansi_string.h"

namespace tolvane {

// The version information stored in an executable file.
using VersionInfoBlock = std::vector<char>;

// Reads the version information of the executable at fileName; false when it has none.
bool ReadFileVersionInfo(const AnsiString& fileName, VersionInfoBlock& block);

// Looks up a value such as "\StringFileInfo\041103A4\FileVersion"; false when absent.
bool QueryVersionValue(const VersionInfoBlock& block, const AnsiString& subBlock,
                       AnsiString& value);

}  // namespace tolvane
