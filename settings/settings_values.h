#pragma once

#include "platform/ini_file.h"
#include "settings/user_data.h"

// The settings values as the settings file holds them, read and written here for the window
// and the command line alike.
namespace tolvane::settings {

// Reads the check URL, the user name and the interval (the default interval where the file
// has none or no number), and each remembered list that data holds, at most kMaxListEntries
// entries of it.
void ReadUserData(const TIniFile& file, tyUserData& data);

// Writes every value of data, the remembered lists included, for the file's next UpdateFile.
void WriteUserData(TIniFile& file, const tyUserData& data);

}  // namespace tolvane::settings
