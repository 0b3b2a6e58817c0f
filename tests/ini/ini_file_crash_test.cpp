// Saves killed for real at any moment, saves of two processes at once, and a disk that
// refuses the write: the settings file must always hold one whole save, and a new file
// left behind must change nothing that is read.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ini/ini_file.h"
#include "ini/ini_text.h"
#include "tests/ini/child_process.h"
#include "tests/support/scratch_dir.h"
#include "text/cp932.h"

namespace tolvane {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::FileBytes;
using test::ScratchDir;
using test::WriteFileBytes;

const AnsiString kForeign = "; kept\r\n[Window]\r\nLeft=120\r\n";

// The settings of a window: its current values and its two lists.
struct Settings {
  AnsiString checkURL;
  AnsiString userName;
  std::vector<AnsiString> checkURLs;
  std::vector<AnsiString> userNames;
};

// A save as the window makes it: every key in its order, then one UpdateFile.
void Save(TIniFile& ini, const Settings& settings) {
  ini.WriteString("System", "CheckURL", settings.checkURL);
  ini.WriteString("System", "Username", settings.userName);
  ini.WriteString("Timer", "Interval", "60");
  for (const auto& [section, list] :
       {std::pair{"CheckURL", &settings.checkURLs}, std::pair{"User", &settings.userNames}}) {
    ini.WriteString(section, "Count", std::to_string(list->size()));
    for (size_t i = 0; i < list->size(); ++i)
      ini.WriteString(section, std::to_string(i), (*list)[i]);
  }
  ini.UpdateFile();
}

Settings Lists(const std::string& tag, int count) {
  Settings settings{"http://" + tag + ".example/ip.cgi", tag, {}, {}};
  for (int i = 0; i < count; ++i) {
    settings.checkURLs.push_back("http://" + tag + std::to_string(i) + ".example/ip.cgi");
    settings.userNames.push_back(tag + "-user-" + std::to_string(i));
  }
  return settings;
}

// The bytes a save of settings gives on a file holding before.
std::string Saved(const std::string& before, const Settings& settings) {
  ScratchDir dir;
  WriteFileBytes(dir / "tolvane.ini", before);
  TIniFile ini(dir / "tolvane.ini");
  Save(ini, settings);
  return FileBytes(dir / "tolvane.ini").value();
}

// The folder's files other than the settings file and its lock: new files left behind.
std::vector<std::string> LeftoversIn(const ScratchDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name != "tolvane.ini" && name != "tolvane.ini.lock") names.push_back(name);
  }
  return names;
}

// What the file reads as beside new files left by killed saves, against the same bytes
// on their own.
void ExpectReadsAsItsBytes(const std::string& path) {
  ScratchDir clean;
  WriteFileBytes(clean / "tolvane.ini", FileBytes(path).value());
  TIniFile killed(path);
  TIniFile alone(clean / "tolvane.ini");
  for (const char* key : {"CheckURL", "Count", "0", "150", "299", "300"}) {
    EXPECT_EQ(killed.ReadString("CheckURL", key, "(absent)"),
              alone.ReadString("CheckURL", key, "(absent)"))
        << key;
  }
}

// A user deletes one of 301 remembered entries; the save is killed at a random moment. The
// file must hold the list before the delete or the list after it, never a mix of both.
TEST(TIniFileKilled, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
  Settings before = Lists("entry", 301);
  Settings after = before;
  after.checkURLs.erase(after.checkURLs.begin() + 100);
  after.userNames.erase(after.userNames.begin() + 100);
  const std::string old = Saved(kForeign, before);
  const std::string saved = Saved(old, after);

  ScratchDir dir;
  const std::string path = dir / "tolvane.ini";
  const auto savingChild = [&] {
    return std::make_unique<ChildProcess>([&](ChildProcess& self) {
      TIniFile ini(path);
      self.Progress();
      Save(ini, after);
      return std::string("saved");
    });
  };
  // How long a save takes in a child here, so that the kills spread over the whole of one.
  WriteFileBytes(path, old);
  const auto timed = savingChild();
  ASSERT_TRUE(timed->AwaitProgress(10s));
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(timed->AwaitReport(10s), "saved");
  const auto saveTime = std::chrono::steady_clock::now() - start;

  std::mt19937 random(20261215);
  std::uniform_int_distribution<std::int64_t> delayNs(
      0, std::chrono::duration_cast<std::chrono::nanoseconds>(saveTime * 1.2).count());
  std::map<std::string, int> outcomes;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  int kills = 0;
  for (; kills < 100 && std::chrono::steady_clock::now() < deadline; ++kills) {
    WriteFileBytes(path, old);
    const auto child = savingChild();
    ASSERT_TRUE(child->AwaitProgress(10s));
    std::this_thread::sleep_for(std::chrono::nanoseconds(delayNs(random)));
    child->Kill();

    const std::string bytes = FileBytes(path).value_or("(missing)");
    const bool whole = bytes == old || bytes == saved;
    ASSERT_TRUE(whole) << "after kill " << kills << ": a file of " << bytes.size()
                       << " bytes that is neither the old nor the new one";
    ++outcomes[bytes == old ? "old" : "new"];
    ExpectReadsAsItsBytes(path);
  }
  EXPECT_GE(kills, 20) << "too few kills in the time";
  std::cout << "[          ] " << kills << " kills: " << outcomes["old"] << " left the old file, "
            << outcomes["new"] << " the new one\n";

  // The next save clears what the killed ones left.
  TIniFile ini(path);
  Save(ini, after);
  EXPECT_EQ(FileBytes(path), saved);
  EXPECT_EQ(LeftoversIn(dir), std::vector<std::string>{});
}

std::optional<size_t> SizeOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return static_cast<size_t>(status.st_size);
}

// The first new file that appears in the folder, waited for without polling.
std::optional<std::string> AwaitNewFile(int watch, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  alignas(inotify_event) char buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{watch, POLLIN, 0};
    if (::poll(&ready, 1, 100) != 1) continue;
    const ssize_t length = ::read(watch, buffer, sizeof buffer);
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      const std::string name = event->len > 0 ? event->name : "";
      if (name.ends_with(".new")) return name;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return std::nullopt;
}

// A kill in the middle of writing the new file: the moment its creation is seen, the
// save is killed while it writes megabytes.
TEST(TIniFileKilled, WhileTheNewFileIsWrittenKeepsTheOldFile) {
  const std::string old = "; kept\r\n[System]\r\nCheckURL=http://old.example/\r\n";
  const AnsiString big(8 << 20, 'n');
  int caughtMidway = 0;
  for (int attempt = 0; attempt < 20 && caughtMidway == 0; ++attempt) {
    ScratchDir dir;
    const std::string path = dir / "tolvane.ini";
    WriteFileBytes(path, old);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ::inotify_add_watch(watch, dir.path().c_str(), IN_CREATE);
    ChildProcess child([&](ChildProcess&) {
      TIniFile ini(path);
      ini.WriteString("System", "CheckURL", big);
      ini.UpdateFile();
      return std::string("saved");
    });
    const std::optional<std::string> newFile = AwaitNewFile(watch, 10s);
    // The first bytes of the megabytes show that the write has begun.
    const auto writing = std::chrono::steady_clock::now() + 2s;
    while (newFile && SizeOf(dir / *newFile).value_or(1) == 0 &&
           std::chrono::steady_clock::now() < writing) {
    }
    child.Kill();
    ::close(watch);
    ASSERT_TRUE(newFile) << "no new file was made";

    ASSERT_EQ(FileBytes(path), old);
    const auto size = SizeOf(dir / *newFile);
    if (size > size_t{0} && size < big.size()) ++caughtMidway;
    EXPECT_EQ(TIniFile(path).ReadString("System", "CheckURL", ""), "http://old.example/");
    TIniFile next(path);
    next.WriteString("System", "Username", "after");
    next.UpdateFile();
    EXPECT_EQ(FileBytes(path), rtl::WithIniValue(old, "System", "Username", "after"));
    EXPECT_EQ(LeftoversIn(dir), std::vector<std::string>{});
  }
  EXPECT_GT(caughtMidway, 0) << "never saw the new file half written";
}

// Two windows (or a window and another start of the program) saving the same file over and
// over at once: every state of the file, and the last one, is one whole save.
TEST(TIniFileConcurrent, SavesOfTwoProcessesNeverMix) {
  const Settings first = Lists("first", 300);
  const Settings second = Lists("second", 300);
  const std::string firstSaved = Saved(kForeign, first);
  const std::string secondSaved = Saved(kForeign, second);
  ASSERT_EQ(Saved(firstSaved, second), secondSaved);
  ASSERT_EQ(Saved(secondSaved, first), firstSaved);

  ScratchDir dir;
  const std::string path = dir / "tolvane.ini";
  WriteFileBytes(path, kForeign);
  const auto saver = [&](const Settings& settings) {
    return [&](ChildProcess& self) {
      TIniFile ini(path);
      for (int i = 0; i < 25; ++i) {
        Save(ini, settings);
        self.Progress();
      }
      return std::string("saved");
    };
  };
  ChildProcess one(saver(first));
  ChildProcess two(saver(second));
  // Whatever a reader sees meanwhile is whole too.
  std::set<std::string> seen;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!(one.HasEnded() && two.HasEnded()) && std::chrono::steady_clock::now() < deadline) {
    seen.insert(FileBytes(path).value_or("(missing)"));
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(one.AwaitReport(5s), "saved");
  EXPECT_EQ(two.AwaitReport(5s), "saved");

  for (const std::string& bytes : seen) {
    EXPECT_TRUE(bytes == kForeign || bytes == firstSaved || bytes == secondSaved)
        << "a mixed file of " << bytes.size() << " bytes";
  }
  const std::string last = FileBytes(path).value_or("(missing)");
  EXPECT_TRUE(last == firstSaved || last == secondSaved) << "the last file is no one save";
  EXPECT_EQ(LeftoversIn(dir), std::vector<std::string>{});
}

// Two processes saving at once, each keys of its own: each save puts its writes onto the
// file as the lock finds it, so no save loses the other's keys. A save that read the file
// before it took the lock would drop the keys saved in between.
TEST(TIniFileConcurrent, SavesOfTwoProcessesKeepEachOthersKeys) {
  ScratchDir dir;
  const std::string path = dir / "tolvane.ini";
  WriteFileBytes(path, kForeign);
  constexpr int kSaves = 40;
  const auto saver = [&](const std::string& section) {
    return [&path, section](ChildProcess&) {
      for (int i = 0; i < kSaves; ++i) {
        TIniFile ini(path);
        ini.Load();
        ini.WriteString(section, "k" + std::to_string(i), section + std::to_string(i));
        ini.UpdateFile();
      }
      return std::string("saved");
    };
  };
  ChildProcess one(saver("One"));
  ChildProcess two(saver("Two"));
  EXPECT_EQ(one.AwaitReport(30s), "saved");
  EXPECT_EQ(two.AwaitReport(30s), "saved");
  TIniFile ini(path);
  ini.Load();
  for (const std::string section : {"One", "Two"}) {
    for (int i = 0; i < kSaves; ++i) {
      EXPECT_EQ(ini.ReadString(section, "k" + std::to_string(i), "(lost)"),
                section + std::to_string(i))
          << section << " k" << i;
    }
  }
  EXPECT_EQ(ini.ReadString("Window", "Left", ""), "120");
  EXPECT_EQ(LeftoversIn(dir), std::vector<std::string>{});
}

// A save that the system stops half way (here its limit on file size; equally a full disk)
// is reported and leaves the old file.
TEST(TIniFileRefused, AWriteStoppedByTheFileSizeLimitKeepsTheOldBytes) {
  ScratchDir dir;
  const std::string path = dir / "tolvane.ini";
  const std::string old = "[System]\r\nCheckURL=old\r\n";
  WriteFileBytes(path, old);
  ChildProcess child([&](ChildProcess&) {
    const rlimit limit{64 << 10, 64 << 10};
    ::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no limit");
    TIniFile ini(path);
    ini.WriteString("System", "CheckURL", AnsiString(1 << 20, 'x'));
    try {
      ini.UpdateFile();
      return std::string("saved");
    } catch (const EIniFileException& error) {
      return error.Message();
    }
  });
  EXPECT_EQ(child.AwaitReport(10s),
            rtl::Cp932FromUtf8(path + " に書き込めません (ディスクの空き領域が足りません)"));
  EXPECT_EQ(FileBytes(path), old);
  EXPECT_EQ(LeftoversIn(dir), std::vector<std::string>{});
}

}  // namespace
}  // namespace tolvane
