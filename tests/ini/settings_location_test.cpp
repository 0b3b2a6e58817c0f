// Which settings file the program takes, on every system: beside a copy that may write
// there, the user's own file otherwise, with the file beside as its seed.
#include "ini/settings_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/support/scratch_dir.h"
#if defined(_WIN32)
#include "text/cp932_wide.h"
#endif

namespace tolvane::rtl {
namespace {

using test::ScratchDir;
using test::WriteFileBytes;

#if defined(_WIN32)
const SettingsEnvironment kWithUserFolder{"", "", "C:\\Users\\a\\AppData\\Roaming", {}, {}};
const std::string kUserFile = "C:\\Users\\a\\AppData\\Roaming\\Tolvane\\tolvane.ini";
#else
const SettingsEnvironment kWithUserFolder{"/cfg", "/home/a", "", {}, {}};
const std::string kUserFile = "/cfg/tolvane/tolvane.ini";
#endif

// The settings file's name of a path: code page 932 on Windows, the file system's bytes here.
std::string SettingsName(const std::filesystem::path& path) {
#if defined(_WIN32)
  return Cp932FromWide(path.wstring()).value();
#else
  return path.string();
#endif
}

// The place the program stands in, and whether it must take the user's file and seed it.
struct ChoiceCase {
  const char* title;
  bool installed;
  bool mayWrite;
  bool userFolderKnown;
  bool besideExists;
  bool takesUserFile;
  bool seeded;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.title; }

class ChooseSettingsFileTest : public testing::TestWithParam<ChoiceCase> {
 protected:
  ScratchDir folder_;
};

TEST_P(ChooseSettingsFileTest, PicksThePlaceTheUserMayWrite) {
  const ChoiceCase& c = GetParam();
  const std::string beside = SettingsName(folder_.path() / "tolvane.ini");
  if (c.besideExists) WriteFileBytes(folder_ / "tolvane.ini", "[System]\r\n");
  SettingsEnvironment env = c.userFolderKnown ? kWithUserFolder : SettingsEnvironment{};
  // Both questions asked of the system must be about the file beside the executable.
  env.mayWrite = [&](const std::string& path) {
    EXPECT_EQ(path, beside);
    return c.mayWrite;
  };
  env.installed = [&](const std::string& path) {
    EXPECT_EQ(path, beside);
    return c.installed;
  };
  const SettingsChoice choice = ChooseSettingsFile(beside, env);
  EXPECT_EQ(choice.file, c.takesUserFile ? kUserFile : beside);
  EXPECT_EQ(choice.seed, c.seeded ? beside : "");
}

INSTANTIATE_TEST_SUITE_P(
    Places, ChooseSettingsFileTest,
    testing::Values(
        ChoiceCase{"ACopyThatMayWriteKeepsTheFileBeside", false, true, true, true, false, false},
        ChoiceCase{"ACopyThatMayNotWriteBesideItselfGoesPerUser", false, false, true, false, true,
                   false},
        ChoiceCase{"AnUnwritableFileBesideSeedsIt", false, false, true, true, true, true},
        ChoiceCase{"NoUserFolderKeepsTheFileBeside", false, false, false, true, false, false},
        ChoiceCase{"AnInstalledProgramWithoutAUserFolderKeepsTheFileBeside", true, false, false,
                   true, false, false},
        // Root or an administrator may write the program's folder, and would leave a file
        // there for every user to read.
        ChoiceCase{"AnInstalledProgramKeepsItsSettingsPerUserEvenWhereItMayWrite", true, true, true,
                   false, true, false},
        ChoiceCase{"AnInstalledProgramsFileBesideSeedsEachUsersFile", true, false, true, true, true,
                   true},
        ChoiceCase{"AnInstalledProgramsFileBesideSeedsEvenWhereItMayWrite", true, true, true, true,
                   true, true}),
    [](const auto& param) { return std::string(param.param.title); });

// Where the user's own file lies for the system's variables.
struct UserFileCase {
  const char* title;
  const char* xdgConfigHome;
  const char* home;
  const char* appData;
  const char* file;
};

void PrintTo(const UserFileCase& c, std::ostream* os) { *os << c.title; }

class UserSettingsFileTest : public testing::TestWithParam<UserFileCase> {};

TEST_P(UserSettingsFileTest, LiesInTheUsersOwnFolder) {
  const UserFileCase& c = GetParam();
  const SettingsEnvironment env{c.xdgConfigHome, c.home, c.appData,
                                [](const std::string&) { return false; },
                                [](const std::string&) { return true; }};
  EXPECT_EQ(ChooseSettingsFile("tolvane.ini", env).file, c.file);
}

const UserFileCase kUserFileCases[] = {
#if defined(_WIN32)
    {"UnderAppData", "", "", "C:\\Users\\a\\AppData\\Roaming",
     "C:\\Users\\a\\AppData\\Roaming\\Tolvane\\tolvane.ini"},
    // 表 ends in the byte of "\".
    {"UnderAnAppDataWithABackslashByte", "", "", "D:\\\x95\x5C\\Roaming",
     "D:\\\x95\x5C\\Roaming\\Tolvane\\tolvane.ini"},
#else
    {"ConfigHomeWhenSet", "/cfg", "/home/a", "", "/cfg/tolvane/tolvane.ini"},
    {"HomeConfigByDefault", "", "/home/a", "", "/home/a/.config/tolvane/tolvane.ini"},
    {"ARelativeConfigHomeIsIgnored", "cfg", "/home/a", "", "/home/a/.config/tolvane/tolvane.ini"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Variables, UserSettingsFileTest, testing::ValuesIn(kUserFileCases),
                         [](const auto& param) { return std::string(param.param.title); });

TEST(SettingsFileBesideTest, IsTheExecutablesPathWithTheExtensionIni) {
#if defined(_WIN32)
  EXPECT_EQ(SettingsFileBeside("C:\\Tools\\Tolvane.exe"), "C:\\Tools\\Tolvane.ini");
  EXPECT_EQ(SettingsFileBeside("C:\\v1.2\\tolvane"), "C:\\v1.2\\tolvane.ini");
#else
  EXPECT_EQ(SettingsFileBeside("/opt/v1.2/tolvane"), "/opt/v1.2/tolvane.ini");
  EXPECT_EQ(SettingsFileBeside("/opt/tolvane.bin"), "/opt/tolvane.ini");
#endif
}

}  // namespace
}  // namespace tolvane::rtl
