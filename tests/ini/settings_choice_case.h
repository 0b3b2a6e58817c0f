#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ini/settings_location.h"

namespace tolvane::rtl {

// One row of a system's table of where the settings file goes: the place the program
// stands in, and the file and seed it must choose.
struct ChoiceCase {
  const char* title;
  bool installed;
  bool mayWrite;
  // The system's variables: $XDG_CONFIG_HOME and the home folder, or %APPDATA%.
  const char* xdgConfigHome;
  const char* home;
  const char* appData;
  bool besideExists;
  std::string file;  // "BESIDE" for the file beside the executable
  bool seeded;
};

inline void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.title; }

// Chooses as the case says for a program whose file beside it is beside, and checks the
// choice; the two questions asked of the system must be about that file.
inline void ExpectChoice(const ChoiceCase& c, const std::string& beside) {
  const SettingsEnvironment env{c.xdgConfigHome, c.home, c.appData,
                                [&](const std::string& path) {
                                  EXPECT_EQ(path, beside);
                                  return c.mayWrite;
                                },
                                [&](const std::string& path) {
                                  EXPECT_EQ(path, beside);
                                  return c.installed;
                                }};
  const SettingsChoice choice = ChooseSettingsFile(beside, env);
  EXPECT_EQ(choice.file, c.file == "BESIDE" ? beside : c.file);
  EXPECT_EQ(choice.seed, c.seeded ? beside : "");
}

}  // namespace tolvane::rtl
