#include "platform/rtl/settings_location.h"

namespace tolvane::rtl {

// Windows itself redirects the writes of a program in a protected folder to the user's own
// store, so the settings file always lies beside the executable there.

SettingsEnvironment ThisProcess() {
  return {"", "", [](const std::string&) { return true; }};
}

SettingsChoice ChooseSettingsFile(const std::string& beside, const SettingsEnvironment&) {
  return {beside, ""};
}

bool PrepareSettingsFile(const SettingsChoice&) { return true; }

const std::string& SettingsFileToRead(const SettingsChoice& choice) { return choice.file; }

bool MayWriteSettingsFile(const std::string&) { return true; }

}  // namespace tolvane::rtl
