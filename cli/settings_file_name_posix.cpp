#include "cli/settings_file_name.h"

namespace tolvane::cli {

std::string SettingsLayerName(const std::string& utf8) { return utf8; }

}  // namespace tolvane::cli
