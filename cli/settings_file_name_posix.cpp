// On POSIX systems a file's name is its UTF-8 bytes already.
#include "cli/settings_file_name.h"

namespace tolvane::cli {

std::string SettingsLayerName(const std::string& utf8) { return utf8; }

}  // namespace tolvane::cli
