#pragma once

// The writes of a save as the window makes them, for tests of the settings file.

#include <string>

#include "ini/ini_file.h"

namespace tolvane::test {

// Every key the window writes, with count entries in each list; UpdateFile is the caller's.
inline void WriteSettings(TIniFile& ini, int count, const std::string& tag) {
  ini.WriteString("System", "CheckURL", "http://" + tag + ".example/");
  ini.WriteString("System", "Username", tag);
  ini.WriteString("Timer", "Interval", "60");
  for (const char* section : {"CheckURL", "User"}) {
    ini.WriteString(section, "Count", std::to_string(count));
    for (int i = 0; i < count; ++i)
      ini.WriteString(section, std::to_string(i), tag + "-" + std::to_string(i));
  }
}

}  // namespace tolvane::test
