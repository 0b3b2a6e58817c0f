// A load reads the file once and a save replaces it once, whatever the number of keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ini/ini_file.h"
#include "ini/ini_text.h"
#include "tests/ini/window_save.h"
#include "tests/support/scratch_dir.h"

namespace tolvane {
namespace {

using test::FileBytes;
using test::ScratchDir;
using test::WriteFileBytes;
using test::WriteSettings;

TEST(TIniFileOnce, ReadsComeFromTheTextReadAtLoad) {
  ScratchDir dir;
  const std::string path = dir / "tolvane.ini";
  WriteFileBytes(path, "[System]\r\nCheckURL=loaded\r\n");
  TIniFile ini(path);
  ini.Load();
  std::filesystem::remove(path);
  EXPECT_EQ(ini.ReadString("System", "CheckURL", ""), "loaded");
  ini.WriteString("System", "Username", "written");
  EXPECT_EQ(ini.ReadString("System", "Username", ""), "written");
}

TEST(TIniFileOnce, ASaveKeepsWhatAnotherProcessSavedSinceTheLoad) {
  ScratchDir dir;
  const std::string path = dir / "tolvane.ini";
  WriteFileBytes(path, "[System]\r\nCheckURL=a\r\n");
  TIniFile window(path);
  window.Load();
  TIniFile other(path);
  other.WriteString("Other", "Key", "kept");
  other.WriteString("System", "CheckURL", "other");
  other.UpdateFile();
  window.WriteString("System", "CheckURL", "window");
  window.UpdateFile();
  EXPECT_EQ(FileBytes(path), "[System]\r\nCheckURL=window\r\n\r\n[Other]\r\nKey=kept\r\n");
  EXPECT_EQ(window.ReadString("Other", "Key", ""), "kept");
}

TEST(TIniFileOnce, AFailedSaveKeepsItsWritesForTheNext) {
  ScratchDir dir;
  const std::string path = dir / "tolvane.ini";
  TIniFile ini(path);
  ini.WriteString("System", "CheckURL", "first");
  ini.WriteString("System", "Username", "u");
  ini.WriteString("System", "checkurl", "second");
  std::filesystem::create_directory(path);  // a file cannot replace a folder
  EXPECT_THROW(ini.UpdateFile(), EIniFileException);
  std::filesystem::remove(path);
  ini.UpdateFile();
  EXPECT_EQ(FileBytes(path), "[System]\r\nCheckURL=second\r\nUsername=u\r\n");
}

TEST(TIniFileOnce, ASaveWithoutWritesTouchesNothing) {
  ScratchDir dir;
  TIniFile ini(dir / "tolvane.ini");
  ini.UpdateFile();
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A save writes what reading the file back gives, for the largest lists the window reads.
TEST(TIniFileOnce, TenThousandEntriesReadBackAfterOneSave) {
  ScratchDir dir;
  const std::string path = dir / "tolvane.ini";
  TIniFile ini(path);
  WriteSettings(ini, 10000, "entry");
  ini.UpdateFile();
  TIniFile reread(path);
  reread.Load();
  EXPECT_EQ(reread.ReadString("CheckURL", "Count", ""), "10000");
  EXPECT_EQ(reread.ReadString("User", "9999", ""), "entry-9999");
  EXPECT_EQ(rtl::IniValue(FileBytes(path).value(), "CheckURL", "0"), "entry-0");
}

}  // namespace
}  // namespace tolvane
