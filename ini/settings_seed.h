// The first per-user settings file, started from the one beside the program.
#pragma once

#include <string>

namespace tolvane::rtl {

// Gives a per-user settings file that does not exist yet the seed's text: the seed is read
// with the checks of every read (a FIFO is never waited on, a device or a huge file never
// read) and the file written by the one crash-safe replace, with the user's own permissions
// rather than the seed's read-only ones. A user's file that appeared meanwhile is kept.
// False when the seed is there but is not read; true when it is copied or missing.
bool CopySettingsSeed(const std::string& seed, const std::string& file);

}  // namespace tolvane::rtl
