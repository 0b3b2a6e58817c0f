// Where the settings file lies (the rules are in settings_location.h), made of the system's
// answers in settings_location_system.h.
#include "ini/settings_location.h"

#include <utility>

#include "ini/file_names.h"
#include "ini/settings_location_system.h"
#include "ini/settings_seed.h"

namespace tolvane::rtl {

AnsiString SettingsFileBeside(const AnsiString& executable) {
  return ChangeFileExt(executable, ".ini");
}

SettingsChoice ChooseSettingsFile(const std::string& beside, const SettingsEnvironment& env) {
  // An installed program's folder is shared by every user: whoever may write it (root,
  // an administrator) would otherwise leave a file that every other user then reads.
  if (!env.installed(beside) && env.mayWrite(beside)) return {beside, ""};
  std::string own = system_settings::UserSettingsFile(env);
  if (own.empty()) return {beside, ""};  // nowhere else to go: the first write names the file
  return {std::move(own), system_settings::Exists(beside) ? beside : ""};
}

bool PrepareSettingsFile(const SettingsChoice& choice) {
  system_settings::MakeFoldersOf(choice.file);
  if (choice.seed.empty() || system_settings::Exists(choice.file)) return true;
  return CopySettingsSeed(choice.seed, choice.file);
}

const std::string& SettingsFileToRead(const SettingsChoice& choice) {
  return choice.seed.empty() || system_settings::Exists(choice.file) ? choice.file : choice.seed;
}

}  // namespace tolvane::rtl
