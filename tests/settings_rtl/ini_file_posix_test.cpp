// What only the Linux build has: the permission bits, symbolic links, and a folder that
// can be watched for each open and rename.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/ini_file.h"
#include "tests/support/scratch_dir.h"

namespace tolvane {
namespace {

using test::FileBytes;
using test::ScratchDir;
using test::WriteFileBytes;

// A save of one value.
void Save(TIniFile& ini, const AnsiString& section, const AnsiString& key,
          const AnsiString& value) {
  ini.WriteString(section, key, value);
  ini.UpdateFile();
}

// A temporary cannot bind to the overload above, so this one takes it. Inside, ini has a name and
// is an lvalue, so the call goes to that overload and does not recurse.
void Save(TIniFile&& ini, const AnsiString& section, const AnsiString& key,
          const AnsiString& value) {
  Save(ini, section, key, value);
}

// Counts what happens in a folder: files opened and files renamed into it.
class FolderWatch {
 public:
  // Non-blocking, so that Of() finds an empty queue and returns instead of waiting for an event
  // that may never come.
  explicit FolderWatch(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_MOVED_TO);
  }
  ~FolderWatch() { ::close(fd_); }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  struct Counts {
    int opens = 0;
    int renamesInto = 0;
  };
  // What happened to the file of that name since the last call.
  Counts Of(const std::string& name) {
    Counts counts;
    // Events are read in place through a cast pointer, so the buffer needs their alignment.
    alignas(inotify_event) char buffer[65536];
    for (;;) {
      const ssize_t length = ::read(fd_, buffer, sizeof buffer);
      // An empty queue makes read fail with EAGAIN, which is the normal way out. By then the
      // events of other names have been taken off the queue and dropped too.
      if (length <= 0) return counts;
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // An event on the watched folder itself carries no name and has len 0; its name must not
        // be read.
        if (event->len > 0 && name == event->name) {
          if ((event->mask & IN_OPEN) != 0) ++counts.opens;
          if ((event->mask & IN_MOVED_TO) != 0) ++counts.renamesInto;
        }
        // Events vary in size: len covers the name and its padding, so the next event starts that
        // far behind the fixed part.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  int fd_;
};

// A save as the window makes it, of count entries in each list.
void WriteSettings(TIniFile& ini, int count, const std::string& tag) {
  ini.WriteString("System", "CheckURL", "http://" + tag + ".example/");
  ini.WriteString("System", "Username", tag);
  ini.WriteString("Timer", "Interval", "60");
  // With count 3 and tag "new", each section gets Count=3 and the keys 0 to 2 with new-0 to new-2.
  // No key is deleted, so a call with 999 after one with 1000 leaves key 999 unwritten.
  for (const char* section : {"CheckURL", "User"}) {
    ini.WriteString(section, "Count", std::to_string(count));
    for (int i = 0; i < count; ++i)
      ini.WriteString(section, std::to_string(i), tag + "-" + std::to_string(i));
  }
}

TEST(TIniFileOnce, ALoadOpensTheFileOnceAndASaveReplacesItOnce) {
  ScratchDir dir;
  const std::string path = dir / "tolvane.ini";
  {
    TIniFile ini(path);
    WriteSettings(ini, 1000, "old");
    ini.UpdateFile();
  }
  // Watching starts only after the file is made, so the opens and renames of the setup are not
  // counted.
  FolderWatch watch(dir.path().string());
  TIniFile ini(path);
  ini.Load();
  for (int i = 0; i < 1000; ++i)
    EXPECT_EQ(ini.ReadString("User", std::to_string(i), ""), "old-" + std::to_string(i));
  // One open for the load and a thousand reads together shows that the reads did not go back to
  // the file.
  EXPECT_EQ(watch.Of("tolvane.ini").opens, 1);

  const std::string before = FileBytes(path).value();
  WriteSettings(ini, 999, "new");
  EXPECT_EQ(FileBytes(path), before) << "written before UpdateFile";
  // Discards the events so far, among them the opens by FileBytes, so that the next counts belong
  // to UpdateFile alone.
  watch.Of("tolvane.ini");
  ini.UpdateFile();
  // Taken before the checks below, which open the file again through new TIniFile objects.
  const FolderWatch::Counts save = watch.Of("tolvane.ini");
  EXPECT_EQ(save.renamesInto, 1);
  EXPECT_EQ(save.opens, 1) << "the save reads the file once, under its lock";
  // A new object holds nothing from the writer, so the value must come from disk. Entries count
  // from 0, which makes 998 the last of 999.
  EXPECT_EQ(TIniFile(path).ReadString("User", "998", ""), "new-998");
  EXPECT_EQ(TIniFile(path).ReadString("User", "Count", ""), "999");
}

TEST(TIniFileSave, KeepsThePermissionsOfTheFile) {
  ScratchDir dir;
  WriteFileBytes(dir / "tolvane.ini", "[System]\r\nCheckURL=a\r\n");
  // Under the common umask of 022 a newly created file would get 0644, so 0640 shows whether the
  // mode was carried over to the replacement.
  ASSERT_EQ(::chmod((dir / "tolvane.ini").c_str(), 0640), 0);
  Save(TIniFile(dir / "tolvane.ini"), "System", "CheckURL", "b");
  struct stat status {};
  ASSERT_EQ(::stat((dir / "tolvane.ini").c_str(), &status), 0);
  // st_mode also holds the file type; the mask leaves only the permission, set-id and sticky bits.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST(TIniFileSave, AReadOnlyFileKeepsItsMode) {
  ScratchDir dir;
  WriteFileBytes(dir / "tolvane.ini", "[System]\r\nCheckURL=a\r\n");
  ASSERT_EQ(::chmod((dir / "tolvane.ini").c_str(), 0444), 0);
  // Renaming over a file needs write permission on its folder, not on the file, so the file's mode
  // alone would not stop a save that replaces it.
  EXPECT_THROW(Save(TIniFile(dir / "tolvane.ini"), "System", "CheckURL", "b"), EIniFileException);
  struct stat status {};
  ASSERT_EQ(::stat((dir / "tolvane.ini").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0444u);
  EXPECT_FALSE(std::filesystem::exists(dir / "tolvane.ini.new"));
}

// How the settings file is reached: the link at "tolvane.ini", and where its file lies.
struct LinkedFile {
  const char* what;
  void (*link)(const ScratchDir& dir);
  const char* file;  // in the scratch folder
  bool fileExists;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const LinkedFile& c, std::ostream* os) { *os << c.what; }

class LinkedFiles : public ::testing::TestWithParam<LinkedFile> {};

TEST_P(LinkedFiles, AWriteReplacesTheFileBehindTheLinkAndKeepsTheLink) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "real");
  // Without the file the link dangles, and the save has to create the file at the link's target.
  if (GetParam().fileExists) WriteFileBytes(dir / GetParam().file, "[System]\r\nCheckURL=old\r\n");
  GetParam().link(dir);
  const auto linkTarget = std::filesystem::read_symlink(dir / "tolvane.ini");
  TIniFile ini(dir / "tolvane.ini");
  Save(ini, "System", "CheckURL", "new");
  // read_symlink gives the link's own text without following it, and throws if the path is no
  // longer a link, so a save that renamed its file over the link fails here.
  EXPECT_EQ(std::filesystem::read_symlink(dir / "tolvane.ini"), linkTarget);
  EXPECT_EQ(FileBytes(dir / GetParam().file), "[System]\r\nCheckURL=new\r\n");
  EXPECT_EQ(ini.ReadString("System", "CheckURL", ""), "new");
  // The slash binds tighter than the plus, so the suffix goes on the whole path, as in
  // real/settings.ini.new. Both the target's folder and the link's are checked for leftovers.
  EXPECT_FALSE(std::filesystem::exists(dir / GetParam().file + std::string(".new")));
  EXPECT_FALSE(std::filesystem::exists(dir / "tolvane.ini.new"));
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkedFiles,
    ::testing::Values(
        LinkedFile{"RelativeIntoAnotherFolder",
                   [](const ScratchDir& dir) {
                     // A relative target is resolved from the folder that holds the link, not from
                     // the working directory of the test.
                     std::filesystem::create_symlink("real/settings.ini", dir / "tolvane.ini");
                   },
                   "real/settings.ini", true},
        LinkedFile{"Absolute",
                   [](const ScratchDir& dir) {
                     std::filesystem::create_symlink(dir / "real/settings.ini",
                                                     dir / "tolvane.ini");
                   },
                   "real/settings.ini", true},
        LinkedFile{"ToALinkInAnotherFolder",
                   [](const ScratchDir& dir) {
                     // This target is relative to real/, where link.ini lies. The chain runs from
                     // tolvane.ini to real/link.ini to real/settings.ini; resolving the second
                     // step from the scratch folder would miss the file.
                     std::filesystem::create_symlink("settings.ini", dir / "real/link.ini");
                     std::filesystem::create_symlink("real/link.ini", dir / "tolvane.ini");
                   },
                   "real/settings.ini", true},
        LinkedFile{"ToAFileNotYetMade",
                   [](const ScratchDir& dir) {
                     std::filesystem::create_symlink("real/created.ini", dir / "tolvane.ini");
                   },
                   "real/created.ini", false}));

}  // namespace
}  // namespace tolvane
