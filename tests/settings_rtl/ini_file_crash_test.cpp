// Saves killed for real at chosen moments: the settings file must hold the whole old or the
// whole new text, and a new file left behind must change nothing that is read.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/ini_file.h"
#include "platform/rtl/ini_text.h"
#include "tests/support/scratch_dir.h"

namespace tolvane {
namespace {

using namespace std::chrono_literals;
using test::FileBytes;
using test::ScratchDir;
using test::WriteFileBytes;

struct Write {
  AnsiString section;
  AnsiString key;
  AnsiString value;
};

const AnsiString kInitial = "; kept\r\n[System]\r\nCheckURL=http://old.example/\r\n";

// A child process that makes the writes one by one and reports each finished one with a
// byte on a pipe.
class WritingChild {
 public:
  WritingChild(const std::string& path, const std::vector<Write>& writes) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      ::close(fds[0]);
      try {
        TIniFile ini(path);
        for (const Write& write : writes) {
          ini.WriteString(write.section, write.key, write.value);
          if (::write(fds[1], "w", 1) != 1) ::_exit(2);
        }
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    ::close(fds[1]);
    reports_ = fds[0];
  }
  ~WritingChild() {
    Kill();
    ::close(reports_);
  }
  WritingChild(const WritingChild&) = delete;
  WritingChild& operator=(const WritingChild&) = delete;

  // Whether count more writes were reported within the bound.
  bool AwaitWrites(int count) {
    for (int i = 0; i < count; ++i) {
      pollfd ready{reports_, POLLIN, 0};
      char byte;
      if (::poll(&ready, 1, 30000) != 1 || ::read(reports_, &byte, 1) != 1) return false;
    }
    return true;
  }
  bool HasEnded() {
    if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
    return pid_ < 0;
  }
  void Kill() {
    if (pid_ < 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int reports_ = -1;
};

// The file's bytes after each number of the writes, from 0 on.
std::vector<std::string> StatesOf(const std::vector<Write>& writes) {
  ScratchDir dir;
  WriteFileBytes(dir / "tolvane.ini", kInitial);
  TIniFile ini(dir / "tolvane.ini");
  std::vector<std::string> states = {kInitial};
  for (const Write& write : writes) {
    ini.WriteString(write.section, write.key, write.value);
    states.push_back(FileBytes(dir / "tolvane.ini").value());
  }
  return states;
}

// What the file reads as beside a new file left by the killed save, against the same bytes
// on their own.
void ExpectReadsAsItsBytes(const std::string& path, const std::vector<Write>& writes) {
  ScratchDir clean;
  WriteFileBytes(clean / "tolvane.ini", FileBytes(path).value());
  const TIniFile killed(path);
  const TIniFile alone(clean / "tolvane.ini");
  for (const Write& write : writes) {
    EXPECT_EQ(killed.ReadString(write.section, write.key, "(absent)"),
              alone.ReadString(write.section, write.key, "(absent)"))
        << write.section << "/" << write.key;
  }
}

// The next save after a killed one writes whole and leaves no new file behind.
void ExpectTheNextSaveToWork(const std::string& path) {
  const std::string before = FileBytes(path).value();
  TIniFile ini(path);
  ini.WriteString("System", "Username", "after");
  EXPECT_EQ(ini.ReadString("System", "Username", ""), "after");
  // Compared as a truth value: the texts run to megabytes.
  EXPECT_TRUE(FileBytes(path) == rtl::WithIniValue(before, "System", "Username", "after"));
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

TEST(TIniFileKilled, AfterEachWriteHoldsTheWholeTextOfThatWriteOrOfTheNext) {
  const AnsiString big(3 << 20, 'u');
  const std::vector<Write> writes = {{"System", "CheckURL", "http://a.example/?" + big},
                                     {"CheckURL", "0", "http://b.example/?" + big},
                                     {"Timer", "Interval", "60"},
                                     {"User", "0", "name" + big}};
  const std::vector<std::string> states = StatesOf(writes);
  for (size_t done = 1; done <= writes.size(); ++done) {
    SCOPED_TRACE("killed after write " + std::to_string(done));
    ScratchDir dir;
    WriteFileBytes(dir / "tolvane.ini", kInitial);
    WritingChild child(dir / "tolvane.ini", writes);
    ASSERT_TRUE(child.AwaitWrites(static_cast<int>(done)));
    child.Kill();

    const std::string bytes = FileBytes(dir / "tolvane.ini").value_or("(missing)");
    const bool next = done < writes.size() && bytes == states[done + 1];
    EXPECT_TRUE(bytes == states[done] || next) << "a torn file of " << bytes.size() << " bytes";
    ExpectReadsAsItsBytes(dir / "tolvane.ini", writes);
    ExpectTheNextSaveToWork(dir / "tolvane.ini");
  }
}

std::optional<size_t> SizeOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return static_cast<size_t>(status.st_size);
}

// Whether the new file is growing, or the file itself is neither its old nor its new size,
// as it would be if it were rewritten in place.
bool IsBeingWritten(const std::string& path, size_t oldSize, size_t newSize) {
  const auto size = SizeOf(path);
  const auto newFileSize = SizeOf(path + ".new");
  return (size != oldSize && size != newSize) || (newFileSize > size_t{0} && newFileSize < newSize);
}

TEST(TIniFileKilled, WhileTheNewFileIsWrittenKeepsTheOldFile) {
  const std::vector<Write> writes = {{"System", "CheckURL", AnsiString(8 << 20, 'n')}};
  const std::vector<std::string> states = StatesOf(writes);
  int caughtMidway = 0;
  for (int attempt = 0; attempt < 20 && caughtMidway == 0; ++attempt) {
    ScratchDir dir;
    const std::string path = dir / "tolvane.ini";
    WriteFileBytes(path, kInitial);
    WritingChild child(path, writes);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    bool killed = false;
    while (!killed && !child.HasEnded() && std::chrono::steady_clock::now() < deadline) {
      if (IsBeingWritten(path, states[0].size(), states[1].size())) {
        child.Kill();
        killed = true;
      } else {
        std::this_thread::sleep_for(50us);
      }
    }
    child.Kill();

    const std::string bytes = FileBytes(path).value_or("(missing)");
    ASSERT_TRUE(bytes == states[0] || bytes == states[1])
        << "a torn file of " << bytes.size() << " bytes";
    if (killed && bytes == states[0] && std::filesystem::exists(path + ".new")) {
      ++caughtMidway;
      EXPECT_EQ(TIniFile(path).ReadString("System", "CheckURL", ""), "http://old.example/");
      ExpectTheNextSaveToWork(path);
    }
  }
  EXPECT_GT(caughtMidway, 0) << "never saw the new file half written";
}

}  // namespace
}  // namespace tolvane
