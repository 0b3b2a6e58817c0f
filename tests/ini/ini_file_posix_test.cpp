// What only the Linux build has: the permission bits, symbolic links, and a folder that
// can be watched for each open and rename.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "ini/ini_file.h"
#include "ini/ini_file_io.h"
#include "tests/ini/child_process.h"
#include "tests/ini/window_save.h"
#include "tests/support/scratch_dir.h"
#include "text/cp932.h"

namespace tolvane {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::FileBytes;
using test::ScratchDir;
using test::WriteFileBytes;
using test::WriteSettings;

// A save of one value.
void Save(TIniFile& ini, const AnsiString& section, const AnsiString& key,
          const AnsiString& value) {
  ini.WriteString(section, key, value);
  ini.UpdateFile();
}

void Save(TIniFile&& ini, const AnsiString& section, const AnsiString& key,
          const AnsiString& value) {
  Save(ini, section, key, value);
}

// Counts what happens in a folder: files opened and files renamed into it.
class FolderWatch {
 public:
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
    alignas(inotify_event) char buffer[65536];
    for (;;) {
      const ssize_t length = ::read(fd_, buffer, sizeof buffer);
      if (length <= 0) return counts;
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && name == event->name) {
          if ((event->mask & IN_OPEN) != 0) ++counts.opens;
          if ((event->mask & IN_MOVED_TO) != 0) ++counts.renamesInto;
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  int fd_;
};

TEST(TIniFileOnce, ALoadOpensTheFileOnceAndASaveReplacesItOnce) {
  ScratchDir dir;
  const std::string path = dir / "tolvane.ini";
  {
    TIniFile ini(path);
    WriteSettings(ini, 1000, "old");
    ini.UpdateFile();
  }
  FolderWatch watch(dir.path().string());
  TIniFile ini(path);
  ini.Load();
  for (int i = 0; i < 1000; ++i)
    EXPECT_EQ(ini.ReadString("User", std::to_string(i), ""), "old-" + std::to_string(i));
  EXPECT_EQ(watch.Of("tolvane.ini").opens, 1);

  const std::string before = FileBytes(path).value();
  WriteSettings(ini, 999, "new");
  EXPECT_EQ(FileBytes(path), before) << "written before UpdateFile";
  watch.Of("tolvane.ini");
  ini.UpdateFile();
  const FolderWatch::Counts save = watch.Of("tolvane.ini");
  EXPECT_EQ(save.renamesInto, 1);
  EXPECT_EQ(save.opens, 1) << "the save reads the file once, under its lock";
  EXPECT_EQ(TIniFile(path).ReadString("User", "998", ""), "new-998");
  EXPECT_EQ(TIniFile(path).ReadString("User", "Count", ""), "999");
}

// The file's permission bits, kept whatever the umask would give a new file: a file shared
// with a group stays shared under the usual umask 022.
struct ModeUnderUmask {
  mode_t mode;
  mode_t umask;
};

void PrintTo(const ModeUnderUmask& c, std::ostream* os) {
  *os << std::oct << c.mode << " under " << c.umask;
}

class PermissionBits : public ::testing::TestWithParam<ModeUnderUmask> {};

TEST_P(PermissionBits, AreKeptByASave) {
  ScratchDir dir;
  WriteFileBytes(dir / "tolvane.ini", "[System]\r\nCheckURL=a\r\n");
  ASSERT_EQ(::chmod((dir / "tolvane.ini").c_str(), GetParam().mode), 0);
  const mode_t before = ::umask(GetParam().umask);
  Save(TIniFile(dir / "tolvane.ini"), "System", "CheckURL", "b");
  ::umask(before);
  struct stat status {};
  ASSERT_EQ(::stat((dir / "tolvane.ini").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, GetParam().mode);
  EXPECT_EQ(FileBytes(dir / "tolvane.ini"), "[System]\r\nCheckURL=b\r\n");
}

INSTANTIATE_TEST_SUITE_P(Modes, PermissionBits,
                         ::testing::Values(ModeUnderUmask{0640, 022}, ModeUnderUmask{0664, 022},
                                           ModeUnderUmask{0666, 022}, ModeUnderUmask{0664, 077},
                                           ModeUnderUmask{0600, 0}),
                         [](const auto& c) {
                           std::ostringstream name;
                           name << "Mode" << std::oct << c.param.mode << "Umask" << c.param.umask;
                           return name.str();
                         });

// A password in the file makes it its owner's alone, whatever the umask or the mode before;
// a mode narrower still is kept.
struct PasswordMode {
  const char* name;
  std::optional<mode_t> before;  // none: no file yet
  const char* value;
  mode_t after;
};

void PrintTo(const PasswordMode& c, std::ostream* os) { *os << c.name; }

class PasswordModes : public ::testing::TestWithParam<PasswordMode> {};

TEST_P(PasswordModes, AreTheOwnersAlone) {
  ScratchDir dir;
  const std::string path = dir / "tolvane.ini";
  if (GetParam().before) {
    WriteFileBytes(path, "[System]\r\nCheckURL=a\r\n");
    ASSERT_EQ(::chmod(path.c_str(), *GetParam().before), 0);
  }
  const mode_t before = ::umask(022);
  Save(TIniFile(path), "System", "CheckURL", GetParam().value);
  ::umask(before);
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PasswordModes,
    ::testing::Values(PasswordMode{"NewFile", std::nullopt, "https://alice:pa#ss@host/r", 0600},
                      PasswordMode{"SharedFile", 0644, "https://alice:pw@host/r", 0600},
                      PasswordMode{"GroupFile", 0660, "alice:pw@host", 0600},
                      PasswordMode{"NarrowerFile", 0700, "https://alice:pa?ss@host/r", 0700},
                      PasswordMode{"NoPasswordNewFile", std::nullopt,
                                   "https://alice@host:8080/?u=a:b@c", 0644},
                      PasswordMode{"NoPasswordSharedFile", 0664, "https://host/r", 0664}),
    ::testing::PrintToStringParamName());

TEST(TIniFileSave, AReadOnlyFileKeepsItsMode) {
  ScratchDir dir;
  WriteFileBytes(dir / "tolvane.ini", "[System]\r\nCheckURL=a\r\n");
  ASSERT_EQ(::chmod((dir / "tolvane.ini").c_str(), 0444), 0);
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

void PrintTo(const LinkedFile& c, std::ostream* os) { *os << c.what; }

class LinkedFiles : public ::testing::TestWithParam<LinkedFile> {};

TEST_P(LinkedFiles, AWriteReplacesTheFileBehindTheLinkAndKeepsTheLink) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "real");
  if (GetParam().fileExists) WriteFileBytes(dir / GetParam().file, "[System]\r\nCheckURL=old\r\n");
  GetParam().link(dir);
  const auto linkTarget = std::filesystem::read_symlink(dir / "tolvane.ini");
  TIniFile ini(dir / "tolvane.ini");
  Save(ini, "System", "CheckURL", "new");
  EXPECT_EQ(std::filesystem::read_symlink(dir / "tolvane.ini"), linkTarget);
  EXPECT_EQ(FileBytes(dir / GetParam().file), "[System]\r\nCheckURL=new\r\n");
  EXPECT_EQ(ini.ReadString("System", "CheckURL", ""), "new");
  EXPECT_FALSE(std::filesystem::exists(dir / GetParam().file + std::string(".new")));
  EXPECT_FALSE(std::filesystem::exists(dir / "tolvane.ini.new"));
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkedFiles,
    ::testing::Values(
        LinkedFile{"RelativeIntoAnotherFolder",
                   [](const ScratchDir& dir) {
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
                     std::filesystem::create_symlink("settings.ini", dir / "real/link.ini");
                     std::filesystem::create_symlink("real/link.ini", dir / "tolvane.ini");
                   },
                   "real/settings.ini", true},
        LinkedFile{"ToAFileNotYetMade",
                   [](const ScratchDir& dir) {
                     std::filesystem::create_symlink("real/created.ini", dir / "tolvane.ini");
                   },
                   "real/created.ini", false}));

// The user of the system's own unprivileged account.
constexpr uid_t kNobody = 65534;

// Drops root to that user, so that the permissions hold as they would for the user.
bool BecomeUnprivileged() {
  if (::geteuid() != 0) return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

// What a save says when it fails: its message as UTF-8, and its English cause.
std::string SaveReport(const std::string& path) {
  TIniFile ini(path);
  ini.WriteString("System", "CheckURL", "new");
  try {
    ini.UpdateFile();
    return "saved";
  } catch (const EIniFileException& error) {
    return rtl::Utf8FromCp932(error.Message()).value_or("?") + "|" + error.EnglishCause();
  }
}

// A folder the user may not write: the save says so, whether its lock is there already (the
// new file is refused) or not (the lock is).
class ReadOnlyFolders : public ::testing::TestWithParam<bool> {};

TEST_P(ReadOnlyFolders, RefuseTheSaveForWantOfPermission) {
  ScratchDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string folder = dir / "settings";
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/tolvane.ini";
  const std::string old = "[System]\r\nCheckURL=old\r\n";
  WriteFileBytes(path, old);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  if (GetParam()) {
    WriteFileBytes(path + ".lock", "");
    ASSERT_EQ(::chmod((path + ".lock").c_str(), 0666), 0);
  }
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  ChildProcess child([&](ChildProcess&) {
    return BecomeUnprivileged() ? SaveReport(path) : std::string("still root");
  });
  EXPECT_EQ(child.AwaitReport(10s),
            path + " に書き込めません (書き込む権限がありません)|no permission to write it");
  EXPECT_EQ(FileBytes(path), old);
  ::chmod(folder.c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Lock, ReadOnlyFolders, ::testing::Values(false, true),
                         [](const auto& lock) { return lock.param ? "LockThere" : "NoLockYet"; });

// Another process that holds the lock past the bound (stopped in the middle of a save) makes
// the save give up, not hang.
TEST(TIniFileSaveFaults, ALockHeldPastTheBoundIsReported) {
  ScratchDir dir;
  const std::string path = dir / "tolvane.ini";
  const std::string old = "[System]\r\nCheckURL=old\r\n";
  WriteFileBytes(path, old);
  const int lock = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(SaveReport(path),
            path +
                " に書き込めません (ほかの保存が 10 秒たっても終わりません)|another save did not "
                "end within 10 seconds");
  EXPECT_GE(std::chrono::steady_clock::now() - start,
            std::chrono::milliseconds(rtl::kIniLockWaitMs));
  EXPECT_EQ(FileBytes(path), old);
  ::close(lock);
  EXPECT_EQ(SaveReport(path), "saved");
}

// Root saving a user's file (a setup run as root, say) leaves the file, and the lock it made
// beside it, the user's.
TEST(TIniFileSave, KeepsTheOwnerAndGroupOfTheFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  ScratchDir dir;  // the user's folder
  ASSERT_EQ(::chown(dir.path().c_str(), kNobody, kNobody), 0);
  const std::string path = dir / "tolvane.ini";
  WriteFileBytes(path, "[System]\r\nCheckURL=a\r\n");
  ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  Save(TIniFile(path), "System", "CheckURL", "b");
  EXPECT_EQ(FileBytes(path), "[System]\r\nCheckURL=b\r\n");
  for (const std::string& file : {path, path + ".lock"}) {
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0) << file;
    EXPECT_EQ(status.st_uid, kNobody) << file;
    EXPECT_EQ(status.st_gid, kNobody) << file;
  }
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  // And the user may save it again.
  ChildProcess child([&](ChildProcess&) {
    return BecomeUnprivileged() ? SaveReport(path) : std::string("still root");
  });
  EXPECT_EQ(child.AwaitReport(10s), "saved");
}

}  // namespace
}  // namespace tolvane
