// A file named on tolvane-cli's command line, as the settings file layer names it.
#pragma once

#include <string>

namespace tolvane::cli {

// The settings layer's name of a file named in UTF-8, as arguments and messages name it: the
// same bytes where file names are UTF-8; on Windows the code page 932 form, or the short
// form where code page 932 cannot name the file.
std::string SettingsLayerName(const std::string& utf8);

}  // namespace tolvane::cli
