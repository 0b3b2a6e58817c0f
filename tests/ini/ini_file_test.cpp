#include "ini/ini_file.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/scratch_dir.h"
#include "text/cp932.h"
#if defined(_WIN32)
#include "text/cp932_wide.h"
#endif

namespace tolvane {
namespace {

using test::FileBytes;
using test::ScratchDir;
using test::WriteFileBytes;

const std::string kFixtures = TOLVANE_SETTINGS_FIXTURES;

AnsiString Cp932(const std::string& utf8) { return rtl::Cp932FromUtf8(utf8).value(); }

// The settings file's name of a path: code page 932 on Windows, the file system's bytes here.
AnsiString SettingsName(const std::filesystem::path& path) {
#if defined(_WIN32)
  return rtl::Cp932FromWide(path.wstring()).value();
#else
  return path.string();
#endif
}

// A save of one value.
void Save(TIniFile& ini, const AnsiString& section, const AnsiString& key,
          const AnsiString& value) {
  ini.WriteString(section, key, value);
  ini.UpdateFile();
}

TEST(TIniFileLoad, AMissingFileGivesTheDefaultsAndCreatesNothing) {
  ScratchDir dir;
  const TIniFile ini(dir / "tolvane.ini");
  EXPECT_EQ(ini.ReadString("System", "CheckURL", ""), "");
  EXPECT_EQ(ini.ReadString("Timer", "Interval", "60"), "60");
  EXPECT_FALSE(std::filesystem::exists(dir / "tolvane.ini"));
  EXPECT_TRUE(std::filesystem::is_empty(dir / ""));
}

TEST(TIniFileLoad, AFolderThatIsAFileOrAFileThatIsAFolderGivesTheDefaults) {
  ScratchDir dir;
  WriteFileBytes(dir / "plain", "[System]\r\nCheckURL=x\r\n");
  EXPECT_EQ(TIniFile(dir / "plain/tolvane.ini").ReadString("System", "CheckURL", "d"), "d");
  std::filesystem::create_directory(dir / "folder.ini");
  EXPECT_EQ(TIniFile(dir / "folder.ini").ReadString("System", "CheckURL", "d"), "d");
}

// A trail byte of 表 is "\", the Windows separator: the path is taken whole, not cut there.
TEST(TIniFileSave, WorksInAFolderWhoseNameHasJapaneseAndABackslashByte) {
  ScratchDir dir;
  const std::filesystem::path folder = dir.path() / std::filesystem::path(u8"表示");
  std::filesystem::create_directory(folder);
  TIniFile ini(SettingsName(folder / "tolvane.ini"));
  Save(ini, "User", "0", Cp932("山田ソ表"));
  EXPECT_EQ(TIniFile(SettingsName(folder / "tolvane.ini")).ReadString("User", "0", ""),
            Cp932("山田ソ表"));
  EXPECT_TRUE(std::filesystem::exists(folder / "tolvane.ini"));
}

class LongValues : public ::testing::TestWithParam<size_t> {};

TEST_P(LongValues, AreWrittenWholeAndReadAsTheirFirst2047Bytes) {
  ScratchDir dir;
  TIniFile ini(dir / "tolvane.ini");
  AnsiString value = "http://example.jp/?";
  while (value.size() < GetParam())
    value +=
        "\x95\x5C"
        "a";  // 表a
  value.resize(GetParam());
  Save(ini, "System", "CheckURL", value);
  EXPECT_EQ(FileBytes(dir / "tolvane.ini"), "[System]\r\nCheckURL=" + value + "\r\n");
  EXPECT_EQ(ini.ReadString("System", "CheckURL", ""), value.substr(0, 2047));
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongValues, ::testing::Values(2046, 2047, 2048, 10000),
                         tolvane::test::PrintedCaseName());

TEST(TIniFileLoad, ReadsCodePage932ValuesAsTheirBytes) {
  ScratchDir dir;
  TIniFile ini(dir / "tolvane.ini");
  const std::vector<AnsiString> names = {Cp932("ユーザー名"), Cp932("表示ソ"), Cp932("①髙～"),
                                         Cp932("ｱｲｳ")};
  for (size_t i = 0; i < names.size(); ++i) ini.WriteString("User", std::to_string(i), names[i]);
  ini.UpdateFile();
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(ini.ReadString("User", std::to_string(i), ""), names[i]);
  }
  EXPECT_NE(FileBytes(dir / "tolvane.ini")->find("0=" + names[0] + "\r\n"), std::string::npos);
}

// A file as a user keeps it on Windows: CRLF, a comment, a section of its own, blanks around
// "=", a key name in other letter case, a quoted value and code page 932 text.
TEST(TIniFileWindowsFormat, ReadsAHandMadeFile) {
  const TIniFile ini(kFixtures + "/windows_format.ini");
  const std::vector<std::vector<AnsiString>> expected = {
      {"System", "CheckURL", "http://ddns.example.jp/cgi-bin/ip.cgi"},
      {"SYSTEM", "Username", Cp932("山田ソ表")},
      {"Timer", "Interval", "$3C"},
      {"Window", "Left", "120"},
      {"CheckURL", "Count", "3"},
      {"CheckURL", "1", "http://backup.example.net/ip.cgi"},
      {"CheckURL", "2", "http://old.example.org/ip.cgi"},
      {"User", "0", Cp932("山田ソ表")},
      {"User", "1", "(absent)"},
      {"Tolvane settings, edited by hand on Windows", "", "(absent)"}};
  for (const auto& row : expected) {
    EXPECT_EQ(ini.ReadString(row[0], row[1], "(absent)"), row[2]) << row[0] << "/" << row[1];
  }
}

TEST(TIniFileWindowsFormat, ASaveKeepsEveryOtherLineAndTheCrlfLineEnds) {
  ScratchDir dir;
  std::filesystem::copy_file(kFixtures + "/windows_format.ini", dir / "tolvane.ini");
  TIniFile ini(dir / "tolvane.ini");
  ini.WriteString("System", "CheckURL", "http://backup.example.net/ip.cgi");
  ini.WriteString("System", "Username", Cp932("山田ソ表"));
  ini.WriteString("Timer", "Interval", "60");
  ini.WriteString("CheckURL", "Count", "1");
  ini.WriteString("CheckURL", "0", "http://backup.example.net/ip.cgi");
  ini.WriteString("User", "Count", "2");
  ini.WriteString("User", "0", Cp932("山田ソ表"));
  ini.WriteString("User", "1", "suzuki");
  ini.UpdateFile();
  EXPECT_EQ(FileBytes(dir / "tolvane.ini"), FileBytes(kFixtures + "/windows_format_saved.ini"));
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_NE(entry.path().extension(), ".new") << entry.path();
  }
}

// An earlier version's new file and one of a writer of this version, each killed.
TEST(TIniFileSave, ALeftoverNewFileIsNeitherReadNorKept) {
  for (const char* leftover : {"tolvane.ini.new", "tolvane.ini.4242.0badf00d.new"}) {
    ScratchDir dir;
    WriteFileBytes(dir / "tolvane.ini", "[System]\r\nCheckURL=saved\r\n");
    WriteFileBytes(dir / leftover, "[System]\r\nCheckURL=torn\r\nUsername=torn\r\n");
    TIniFile ini(dir / "tolvane.ini");
    EXPECT_EQ(ini.ReadString("System", "CheckURL", ""), "saved") << leftover;
    Save(ini, "System", "Interval", "5");
    EXPECT_EQ(FileBytes(dir / "tolvane.ini"), "[System]\r\nCheckURL=saved\r\nInterval=5\r\n")
        << leftover;
    EXPECT_FALSE(std::filesystem::exists(dir / leftover)) << leftover;
  }
}

// New files of killed saves are only ever made under the lock, so a save removes them; any
// other file beside the settings file stays.
TEST(TIniFileSave, RemovesOnlyTheNewFilesOfEarlierSaves) {
  ScratchDir dir;
  WriteFileBytes(dir / "tolvane.ini", "[System]\r\nCheckURL=saved\r\n");
  const std::vector<std::string> removed = {"tolvane.ini.new", "tolvane.ini.123.0fa9.new"};
  const std::vector<std::string> kept = {"tolvane.ini.12.xyz.new", "tolvane.ini.mine.new",
                                         "tolvane.ini.123.0fa9.new.txt", "other.ini.1.a.new",
                                         "tolvane.ini.1.a.new.d"};
  for (const auto& names : {removed, kept}) {
    for (const std::string& name : names)
      WriteFileBytes(dir / name, "[System]\r\nCheckURL=torn\r\n");
  }
  std::filesystem::create_directory(dir / "tolvane.ini.9.b.new");
  TIniFile ini(dir / "tolvane.ini");
  EXPECT_EQ(ini.ReadString("System", "CheckURL", ""), "saved");
  Save(ini, "System", "Username", "u");
  for (const std::string& name : removed) EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "tolvane.ini.9.b.new"));
}

// A settings file saved as UTF-16 by an editor: refused at load with its reason, read as no
// settings, and left whole by a save, which would otherwise make it nonsense.
class Utf16Files : public ::testing::TestWithParam<std::string> {};

TEST_P(Utf16Files, AreRefusedAndKept) {
  ScratchDir dir;
  const std::string path = dir / "tolvane.ini";
  std::string text = GetParam();
  for (char c : std::string("[Timer]\r\nInterval=7\r\n"))
    text += GetParam() == "\xFF\xFE" ? std::string{c, '\0'} : std::string{'\0', c};
  WriteFileBytes(path, text);
  TIniFile ini(path);
  try {
    ini.Load();
    ADD_FAILURE() << "loaded";
  } catch (const EIniFileException& error) {
    EXPECT_EQ(error.Message(), Cp932(path + " は UTF-16 のテキストのため読み込めません"));
    EXPECT_EQ(error.Reason(), IniFileError::Utf16);
    EXPECT_EQ(error.EnglishCause(), "UTF-16 text, which this program does not read");
  }
  EXPECT_EQ(ini.ReadString("Timer", "Interval", "60"), "60");
  try {
    Save(ini, "Timer", "Interval", "5");
    ADD_FAILURE() << "saved";
  } catch (const EIniFileException& error) {
    EXPECT_EQ(error.Message(), Cp932(path + " に書き込めません (UTF-16 のテキストです)"));
    EXPECT_EQ(error.Fault(), IniSaveFault::Utf16);
  }
  EXPECT_EQ(FileBytes(path), text);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, Utf16Files, ::testing::Values("\xFF\xFE", "\xFE\xFF"),
                         [](const auto& order) {
                           return order.param == "\xFF\xFE" ? "LittleEndian" : "BigEndian";
                         });

// Tests run as root, so most places that cannot be written are made of the wrong kind of file.
struct Unwritable {
  const char* what;
  void (*prepare)(const ScratchDir& dir);
  const char* path;  // in the scratch folder
  IniSaveFault fault;
  const char* cause;  // as the message says it
};

void PrintTo(const Unwritable& c, std::ostream* os) { *os << c.what; }

class UnwritablePlaces : public ::testing::TestWithParam<Unwritable> {};

TEST_P(UnwritablePlaces, RaiseTheWriteErrorWithItsCauseAndLeaveTheOldFile) {
  ScratchDir dir;
  const std::string old = "[System]\r\nCheckURL=old\r\n";
  WriteFileBytes(dir / "tolvane.ini", old);
  GetParam().prepare(dir);
  const std::string path = dir / GetParam().path;
  TIniFile ini(path);
  try {
    Save(ini, "System", "CheckURL", "new");
    ADD_FAILURE() << "no write error";
  } catch (const EIniFileException& error) {
    // The path as the file system spells it (UTF-8), shown in code page 932 like the rest.
    EXPECT_EQ(error.Message(), Cp932(path + " に書き込めません (" + GetParam().cause + ")"));
    EXPECT_EQ(error.Reason(), IniFileError::NotWritten);
    EXPECT_EQ(error.Fault(), GetParam().fault);
  }
  EXPECT_EQ(FileBytes(dir / "tolvane.ini"), old);
  // Windows removes no read-only file with its folder.
  std::filesystem::permissions(dir / "tolvane.ini", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
}

std::vector<Unwritable> UnwritableCases() {
  const auto readOnly = [](const ScratchDir& dir) {
    std::filesystem::permissions(dir / "tolvane.ini",
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
  };
  std::vector<Unwritable> cases = {
      {"FolderIsAFile", [](const ScratchDir& dir) { WriteFileBytes(dir / "plain", "x"); },
       "plain/tolvane.ini", IniSaveFault::NoFolder, "フォルダーがありません"},
      {"FolderMissing", [](const ScratchDir&) {}, "missing/tolvane.ini", IniSaveFault::NoFolder,
       "フォルダーがありません"},
      {"ReadOnlyFile", readOnly, "tolvane.ini", IniSaveFault::ReadOnly,
       "読み取り専用のファイルです"},
      {"FileIsAFolder",
       [](const ScratchDir& dir) { std::filesystem::create_directory(dir / "dir.ini"); }, "dir.ini",
       IniSaveFault::NotAFile, "通常のファイルではありません"}};
#if !defined(_WIN32)
  // Links, and names in UTF-8, which the Windows build takes in code page 932.
  cases.insert(cases.end(), {{"JapaneseFolderIsAFile",
                              [](const ScratchDir& dir) { WriteFileBytes(dir / "設定", "x"); },
                              "設定/tolvane.ini", IniSaveFault::NoFolder, "フォルダーがありません"},
                             {"ReadOnlyFileBehindALink",
                              [](const ScratchDir& dir) {
                                ::chmod((dir / "tolvane.ini").c_str(), 0444);
                                std::filesystem::create_symlink("tolvane.ini", dir / "link.ini");
                              },
                              "link.ini", IniSaveFault::ReadOnly, "読み取り専用のファイルです"},
                             {"LinkToItself",
                              [](const ScratchDir& dir) {
                                std::filesystem::create_symlink("loop.ini", dir / "loop.ini");
                              },
                              "loop.ini", IniSaveFault::BadPath, "パスをたどれません"}});
#endif
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Places, UnwritablePlaces, ::testing::ValuesIn(UnwritableCases()),
                         [](const auto& place) { return std::string(place.param.what); });

}  // namespace
}  // namespace tolvane
