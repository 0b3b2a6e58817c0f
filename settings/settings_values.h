// The settings values in and out of the settings file, for the window and tolvane-cli alike.
#pragma once

#include <optional>
#include <string_view>

#include "ini/ini_file.h"
#include "settings/user_data.h"

// The settings values as the settings file holds them, read and written here for the window
// and the command line alike.
namespace tolvane::settings {

// "ipv4", "ipv6", "both" or "any", in any case; nothing for another word.
std::optional<AddressFamily> ParseAddressFamily(std::string_view text);

// Reads the check URL, the user name and the interval (the default interval where the file
// has none or no number), the transport settings (IPv4 where the file names no family,
// AddressFamily::Invalid where it names another word), and each remembered list that data
// holds, at most kMaxListEntries entries of it.
void ReadUserData(const TIniFile& file, tyUserData& data);

// Writes every value of data the window owns, the remembered lists included, for the file's
// next UpdateFile; the transport settings are the user's own and stay as the file has them.
void WriteUserData(TIniFile& file, const tyUserData& data);

}  // namespace tolvane::settings
