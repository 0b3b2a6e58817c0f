// The settings file through the Windows file layer: the same bytes as the Linux build's,
// paths in code page 932 whatever the system's code page, and the refusals of a replace.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ini/ini_file.h"
#include "tests/support/scratch_dir.h"
#include "text/cp932_wide.h"

namespace tolvane {
namespace {

using test::FileBytes;
using test::ScratchDir;
using test::WriteFileBytes;

// Each test gives a TIniFile a path in its own scratch folder, changes values with WriteString and
// saves them with UpdateFile. What counts is then read from the disk, as raw bytes or through a
// second TIniFile, so values still held in memory cannot pass for saved ones. The fixtures hold
// the hand-made input and the bytes expected after its save.
const std::string kFixtures = TOLVANE_SETTINGS_FIXTURES;

AnsiString Cp932(const std::filesystem::path& path) {
  return rtl::Cp932FromWide(path.wstring()).value();
}

// 山田ソ表: the second byte of ソ and 表 is "\".
const AnsiString kYamada = "\x8E\x52\x93\x63\x83\x5C\x95\x5C";

TEST(TIniFileOnWindows, ASaveOfTheHandMadeFileGivesTheSameBytesAsOnLinux) {
  ScratchDir dir;
  std::filesystem::copy_file(kFixtures + "/windows_format.ini", dir.path() / "tolvane.ini");
  TIniFile ini(dir / "tolvane.ini");
  // The section is asked for as "SYSTEM" but written as "System" below: names match whatever their
  // case.
  EXPECT_EQ(ini.ReadString("SYSTEM", "Username", ""), kYamada);
  ini.WriteString("System", "CheckURL", "http://backup.example.net/ip.cgi");
  ini.WriteString("System", "Username", kYamada);
  ini.WriteString("Timer", "Interval", "60");
  ini.WriteString("CheckURL", "Count", "1");
  ini.WriteString("CheckURL", "0", "http://backup.example.net/ip.cgi");
  ini.WriteString("User", "Count", "2");
  ini.WriteString("User", "0", kYamada);
  ini.WriteString("User", "1", "suzuki");
  ini.UpdateFile();
  EXPECT_EQ(FileBytes(dir / "tolvane.ini"), FileBytes(kFixtures + "/windows_format_saved.ini"));
  // No file ending in ".new" may remain beside the settings file after a save.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_NE(entry.path().extension(), ".new") << entry.path();
  }
}

TEST(TIniFileOnWindows, WorksInAFolderWhoseNameHasJapaneseAndABackslashByte) {
  ScratchDir dir;
  // 表 is 95 5C in code page 932, so code that splits the path at every 5C byte would cut this name
  // in two.
  const std::filesystem::path folder = dir.path() / L"\u8868\u793A";  // 表示
  std::filesystem::create_directory(folder);
  TIniFile ini(Cp932(folder / "tolvane.ini"));
  ini.WriteString("User", "0", kYamada);
  ini.UpdateFile();
  EXPECT_EQ(TIniFile(Cp932(folder / "tolvane.ini")).ReadString("User", "0", ""), kYamada);
  // Looks through the wide path, since a save and a read that both mistook the name in the same
  // way would still agree above.
  EXPECT_TRUE(std::filesystem::exists(folder / "tolvane.ini"));
}

TEST(TIniFileOnWindows, ALeftoverNewFileIsNeitherReadNorKept) {
  ScratchDir dir;
  WriteFileBytes(dir / "tolvane.ini", "[System]\r\nCheckURL=saved\r\n");
  // Holds the same key with another value, so reading this file by mistake would give "torn".
  WriteFileBytes(dir / "tolvane.ini.4242.0badf00d.new", "[System]\r\nCheckURL=torn\r\n");
  TIniFile ini(dir / "tolvane.ini");
  EXPECT_EQ(ini.ReadString("System", "CheckURL", ""), "saved");
  ini.WriteString("System", "Interval", "5");
  ini.UpdateFile();
  EXPECT_EQ(FileBytes(dir / "tolvane.ini"), "[System]\r\nCheckURL=saved\r\nInterval=5\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "tolvane.ini.4242.0badf00d.new"));
}

TEST(TIniFileOnWindows, AReadOnlyFileOrAFolderIsNotReplaced) {
  ScratchDir dir;
  WriteFileBytes(dir / "tolvane.ini", "[System]\r\nCheckURL=kept\r\n");
  const std::wstring file = (dir.path() / "tolvane.ini").wstring();
  // Without the attribute the save would meet no obstacle, so the test stops here if it cannot be
  // set.
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
  TIniFile readOnly(dir / "tolvane.ini");
  readOnly.WriteString("System", "CheckURL", "lost");
  EXPECT_THROW(readOnly.UpdateFile(), EIniFileException);
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(FileBytes(dir / "tolvane.ini"), "[System]\r\nCheckURL=kept\r\n");

  std::filesystem::create_directory(dir.path() / "folder.ini");
  TIniFile folder(dir / "folder.ini");
  // Opening a folder does not throw: it reads as having no keys, so the default "d" comes back,
  // and the failure shows only at UpdateFile.
  EXPECT_EQ(folder.ReadString("System", "CheckURL", "d"), "d");
  folder.WriteString("System", "CheckURL", "x");
  EXPECT_THROW(folder.UpdateFile(), EIniFileException);
}

}  // namespace
}  // namespace tolvane
