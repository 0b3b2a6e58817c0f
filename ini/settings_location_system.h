// The questions the choice of the settings file asks of the system, one implementation per
// system (settings_location_posix.cpp, settings_location_win32.cpp); the choice itself is
// made of them once, in settings_location.cpp.
#pragma once

#include <string>

#include "ini/settings_location.h"

namespace tolvane::rtl::system_settings {

// The user's own settings file under the environment's per-user folder; empty when the
// environment names none.
std::string UserSettingsFile(const SettingsEnvironment& env);

// Whether anything is at path.
bool Exists(const std::string& path);

// Makes the folders of file that are missing, private to the user where the system can say so.
void MakeFoldersOf(const std::string& file);

}  // namespace tolvane::rtl::system_settings
