#pragma once

#include <functional>
#include <string>

namespace tolvane::rtl {

// What decides where the settings file lies: the environment and what this user may write.
struct SettingsEnvironment {
  std::string xdgConfigHome;  // $XDG_CONFIG_HOME, empty when unset
  std::string home;           // the home folder, empty when unknown
  // Whether a settings file at the path may be written (its folder and the file itself).
  std::function<bool(const std::string&)> mayWrite;
};

// The environment of this process.
SettingsEnvironment ThisProcess();

// The settings file of a program whose file beside its executable is beside.
struct SettingsChoice {
  std::string file;  // read and written
  // A file beside the executable that cannot be written: the starting values of a per-user
  // file that does not exist yet. Empty otherwise.
  std::string seed;
};

// The file beside the executable whenever it may be written there (a portable install);
// otherwise the user's own $XDG_CONFIG_HOME/tolvane/tolvane.ini, by default
// ~/.config/tolvane/tolvane.ini.
SettingsChoice ChooseSettingsFile(const std::string& beside, const SettingsEnvironment& env);

// Makes the chosen file ready for writing: a per-user file gets its folder and, the first
// time, the starting values of the seed. False when the seed is there but is not read (no
// regular file, too large, unreadable): the user then starts from the defaults, and the
// caller says why. Failures to write are left to the first save, which names the file.
bool PrepareSettingsFile(const SettingsChoice& choice);

// The file a reader that never writes takes its values from: the chosen file, or its seed
// while the chosen file does not exist yet.
const std::string& SettingsFileToRead(const SettingsChoice& choice);

// Whether this user may write a settings file at path: its folder takes new files and the
// file, if present, is writable, its owner's write bit included.
bool MayWriteSettingsFile(const std::string& path);

}  // namespace tolvane::rtl
