// On Windows a UTF-8 file name becomes its code page 932 or short form.
#include "cli/settings_file_name.h"

#include "text/cp932_path.h"
#include "text/utf16.h"

namespace tolvane::cli {

// A file that has no name in code page 932 is not there for the settings layer: its load
// then fails and names the file as it was given.
std::string SettingsLayerName(const std::string& utf8) {
  return rtl::Cp932Path(rtl::WideFromUtf8(utf8)).value_or(utf8);
}

}  // namespace tolvane::cli
