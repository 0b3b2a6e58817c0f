// What only Linux has in the choice of the settings file: the owner's write bit, links,
// FIFOs and the system's program folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <utility>

#include "ini/settings_location.h"
#include "tests/support/scratch_dir.h"

namespace tolvane::rtl {
namespace {

namespace fs = std::filesystem;
using test::FileBytes;
using test::ScratchDir;
using test::WriteFileBytes;

class PerUserSettingsTest : public testing::Test {
 protected:
  SettingsChoice Choice() const {
    return {(folder_.path() / "config/tolvane/tolvane.ini").string(), seed_};
  }

  ScratchDir folder_;
  std::string seed_ = folder_ / "tolvane.ini";
};

TEST_F(PerUserSettingsTest, TheFirstStartTakesTheSeedOnceAsAWritableFile) {
  WriteFileBytes(seed_, "[System]\r\nCheckURL=http://a/\r\n");
  fs::permissions(seed_, fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(SettingsFileToRead(Choice()), seed_);

  EXPECT_TRUE(PrepareSettingsFile(Choice()));
  const fs::path file = Choice().file;
  EXPECT_EQ(FileBytes(file), "[System]\r\nCheckURL=http://a/\r\n");
  EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(fs::status(file.parent_path()).permissions(), fs::perms::owner_all);
  EXPECT_FALSE(fs::exists(file.string() + ".new"));
  EXPECT_EQ(SettingsFileToRead(Choice()), file);

  // Later starts keep what the user saved.
  WriteFileBytes(file, "[System]\r\nCheckURL=http://mine/\r\n");
  PrepareSettingsFile(Choice());
  EXPECT_EQ(FileBytes(file), "[System]\r\nCheckURL=http://mine/\r\n");
}

// Starting values are read as every settings file is: what is no settings file is never
// waited on, read whole or copied, and the user's file is not made from it.
TEST_F(PerUserSettingsTest, ASeedThatIsNoSettingsFileIsRefusedAtOnce) {
  const std::pair<const char*, std::function<void(const std::string&)>> seeds[] = {
      {"link to an endless device",
       [](const std::string& seed) { fs::create_symlink("/dev/zero", seed); }},
      {"FIFO", [](const std::string& seed) { ASSERT_EQ(::mkfifo(seed.c_str(), 0400), 0); }},
      {"file over the size bound",
       [](const std::string& seed) {
         WriteFileBytes(seed, "[System]\r\n");
         fs::resize_file(seed, 60 << 20);  // sparse: nothing is written
       }},
  };
  for (const auto& [title, make] : seeds) {
    ScratchDir folder;
    const SettingsChoice choice{(folder.path() / "config/tolvane/tolvane.ini").string(),
                                folder / "tolvane.ini"};
    make(choice.seed);
    EXPECT_FALSE(PrepareSettingsFile(choice)) << title;
    EXPECT_FALSE(fs::exists(choice.file)) << title;
    for (const auto& entry : fs::directory_iterator(fs::path(choice.file).parent_path())) {
      ADD_FAILURE() << title << " left " << entry.path();
    }
  }
}

TEST_F(PerUserSettingsTest, WithoutASeedOnlyTheFolderIsMade) {
  seed_.clear();
  PrepareSettingsFile(Choice());
  EXPECT_TRUE(fs::is_directory(fs::path(Choice().file).parent_path()));
  EXPECT_FALSE(fs::exists(Choice().file));
  EXPECT_EQ(SettingsFileToRead(Choice()), Choice().file);
}

TEST(MayWriteSettingsFileTest, FollowsTheFolderAndTheFilesOwnWriteBit) {
  ScratchDir folder;
  const std::string file = folder / "tolvane.ini";
  EXPECT_TRUE(MayWriteSettingsFile(file));  // a new file in a writable folder
  WriteFileBytes(file, "");
  EXPECT_TRUE(MayWriteSettingsFile(file));
  fs::permissions(file, fs::perms::owner_read);
  EXPECT_FALSE(MayWriteSettingsFile(file));  // read-only by its owner, even for root
  EXPECT_FALSE(MayWriteSettingsFile(folder / "missing/tolvane.ini"));

  // A link is judged by the file it leads to.
  ScratchDir other;
  const std::string target = other / "real.ini";
  WriteFileBytes(target, "");
  fs::create_symlink(target, folder / "link.ini");
  EXPECT_TRUE(MayWriteSettingsFile(folder / "link.ini"));
}

TEST(IsInstalledProgramTest, TellsTheSystemsProgramFoldersFromACopy) {
  for (const char* file : {"/usr/bin/tolvane.ini", "/usr/local/bin/tolvane.ini",
                           "/usr/games/tolvane.ini", TOLVANE_INSTALL_BINDIR "/tolvane.ini"}) {
    EXPECT_TRUE(IsInstalledProgram(file)) << file;
  }
  ScratchDir folder;
  fs::create_directory(folder.path() / "bin");
  EXPECT_FALSE(IsInstalledProgram(folder / "bin/tolvane.ini"));
  EXPECT_FALSE(IsInstalledProgram("/usr/lib/tolvane.ini"));
  // A link to a system folder is that folder.
  fs::create_directory_symlink("/usr/bin", folder.path() / "linked");
  EXPECT_TRUE(IsInstalledProgram(folder / "linked/tolvane.ini"));
}

}  // namespace
}  // namespace tolvane::rtl
