// Where the settings file lies: beside the program when it may be written there, else in
// the user's settings folder, started from the file beside the program.
#pragma once

#include <functional>
#include <string>

#include "text/ansi_string.h"

namespace tolvane::rtl {

// What decides where the settings file lies: the environment, what this user may write and
// whether the program is installed into the system.
struct SettingsEnvironment {
  std::string xdgConfigHome;  // Linux: $XDG_CONFIG_HOME, empty when unset
  std::string home;           // Linux: the home folder, empty when unknown
  std::string appData;        // Windows: %APPDATA% in code page 932 without a final "\\", or empty
  // Whether a settings file at the path may be written (its folder and the file itself).
  std::function<bool(const std::string&)> mayWrite;
  // Whether the program whose settings file beside it is at the path was installed into the
  // system (a package, a system prefix, the installer) rather than copied or built there.
  std::function<bool(const std::string&)> installed;
};

// The environment of this process.
SettingsEnvironment ThisProcess();

// The settings file beside the program at executable: the executable's path with the
// extension of its name replaced by ".ini", so that a renamed copy keeps its own.
AnsiString SettingsFileBeside(const AnsiString& executable);

// The settings file of a program whose file beside its executable is beside.
struct SettingsChoice {
  std::string file;  // read and written
  // A file beside the executable that cannot be written: the starting values of a per-user
  // file that does not exist yet. Empty otherwise.
  std::string seed;
};

// The file beside the executable for a portable copy that may write there; for an installed
// program, and for a copy that may not write beside itself, the user's own file:
// $XDG_CONFIG_HOME/tolvane/tolvane.ini, by default ~/.config/tolvane/tolvane.ini, on Linux;
// %APPDATA%\Tolvane\tolvane.ini on Windows. A file beside the executable is then its seed.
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

// Whether the program whose settings file beside it is at path lies where a system keeps its
// installed programs: on Linux /usr/bin, /usr/local/bin, /usr/games, /usr/local/games or the
// build's own install folder for programs; on Windows under a Program Files folder, or
// beside the uninstaller that the installer writes.
bool IsInstalledProgram(const std::string& path);

}  // namespace tolvane::rtl
