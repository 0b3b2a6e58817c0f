// A load reads the file once and a save replaces it once, whatever the number of keys.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/ini_file.h"
#include "platform/rtl/ini_text.h"
#include "tests/support/scratch_dir.h"

namespace tolvane {
namespace {

using test::FileBytes;
using test::ScratchDir;
using test::WriteFileBytes;

// Counts what happens in a folder: files opened and files renamed into it.
class FolderWatch {
 public:
  // Only events after construction are counted. The descriptor is non-blocking so that Of returns
  // once the queue is empty instead of waiting for more.
  explicit FolderWatch(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_MOVED_TO);
  }
  ~FolderWatch() { ::close(fd_); }
  // A copy would close the same descriptor a second time.
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  struct Counts {
    int opens = 0;
    int renamesInto = 0;
  };
  // What happened to the file of that name since the last call.
  Counts Of(const std::string& name) {
    // Each call drains the whole queue. Events for other names are dropped, so a later call for
    // another name cannot find them.
    Counts counts;
    // The records are read in place through a cast, so the buffer needs the alignment of
    // inotify_event.
    alignas(inotify_event) char buffer[65536];
    for (;;) {
      const ssize_t length = ::read(fd_, buffer, sizeof buffer);
      // An empty queue makes the read fail with EAGAIN, which is the normal end of the loop.
      if (length <= 0) return counts;
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // Events on the folder itself carry no name, and len is then 0. A name is padded with zero
        // bytes, so it is compared as a C string.
        if (event->len > 0 && name == event->name) {
          if ((event->mask & IN_OPEN) != 0) ++counts.opens;
          if ((event->mask & IN_MOVED_TO) != 0) ++counts.renamesInto;
        }
        // Records vary in length: len counts the name with its padding, and the next record starts
        // right after it.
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
  // Each list gets its Count and the keys 0 to count - 1, so a call makes 2 * (count + 1) + 3
  // writes.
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
  // The watch starts after the first save, so the opens and the rename of that save are not
  // counted.
  FolderWatch watch(dir.path().string());
  TIniFile ini(path);
  ini.Load();
  for (int i = 0; i < 1000; ++i)
    EXPECT_EQ(ini.ReadString("User", std::to_string(i), ""), "old-" + std::to_string(i));
  // Taken after a thousand reads, so it also shows that ReadString does not open the file again.
  EXPECT_EQ(watch.Of("tolvane.ini").opens, 1);

  const std::string before = FileBytes(path).value();
  WriteSettings(ini, 999, "new");
  EXPECT_EQ(FileBytes(path), before) << "written before UpdateFile";
  // Discards the opens made by the two FileBytes calls above, which would otherwise count as the
  // save's.
  watch.Of("tolvane.ini");
  ini.UpdateFile();
  // Counted before the reads below open the file again. The 2003 writes must end in a single
  // rename.
  const FolderWatch::Counts save = watch.Of("tolvane.ini");
  EXPECT_EQ(save.renamesInto, 1);
  EXPECT_EQ(save.opens, 1) << "the save reads the file once, under its lock";
  EXPECT_EQ(TIniFile(path).ReadString("User", "998", ""), "new-998");
  EXPECT_EQ(TIniFile(path).ReadString("User", "Count", ""), "999");
}

TEST(TIniFileOnce, ReadsComeFromTheTextReadAtLoad) {
  ScratchDir dir;
  const std::string path = dir / "tolvane.ini";
  WriteFileBytes(path, "[System]\r\nCheckURL=loaded\r\n");
  TIniFile ini(path);
  ini.Load();
  // With the file gone, the values below can only come from memory. A write is visible to reads
  // before it is saved.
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
  // The save applies this object's own writes to the text now on disk, not to the text it loaded.
  // Its CheckURL therefore replaces "other", while the key it never wrote stays and can then be
  // read through it.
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
  // Keys match without regard to case, so this replaces the first write. The spelling and place of
  // that first write remain, and CheckURL=second comes before Username.
  ini.WriteString("System", "checkurl", "second");
  std::filesystem::create_directory(path);  // a file cannot replace a folder
  EXPECT_THROW(ini.UpdateFile(), EIniFileException);
  std::filesystem::remove(path);
  // No write is repeated after the failure; all of them must still be pending in the object.
  ini.UpdateFile();
  EXPECT_EQ(FileBytes(path), "[System]\r\nCheckURL=second\r\nUsername=u\r\n");
}

TEST(TIniFileOnce, ASaveWithoutWritesTouchesNothing) {
  ScratchDir dir;
  TIniFile ini(dir / "tolvane.ini");
  ini.UpdateFile();
  // An empty folder shows that neither a settings file nor a lock file was made.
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
  // Looks the value up in the raw bytes, apart from the object that read them back.
  EXPECT_EQ(rtl::IniValue(FileBytes(path).value(), "CheckURL", "0"), "entry-0");
}

}  // namespace
}  // namespace tolvane
