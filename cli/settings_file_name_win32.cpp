#include "cli/settings_file_name.h"

#include <filesystem>

#include "platform/rtl/cp932_path.h"

namespace tolvane::cli {

// A file that has no name in code page 932 is not there for the settings layer: its load
// then fails and names the file as it was given.
std::string SettingsLayerName(const std::string& utf8) {
  return rtl::Cp932Path(std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring())
      .value_or(utf8);
}

}  // namespace tolvane::cli
