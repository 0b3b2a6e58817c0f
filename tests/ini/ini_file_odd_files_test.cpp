// Things other than a settings file at its path: each is reported, read as no settings,
// never waited on, never read without bound, and left as it is by a save.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "ini/ini_file.h"
#include "ini/ini_file_io.h"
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

struct OddFile {
  const char* what;
  void (*make)(const std::string& path);
  const char* loadMessage;  // after the path
  const char* saveCause;
  // What must still hold after a save was refused.
  bool (*unchanged)(const std::string& path);
};

void PrintTo(const OddFile& c, std::ostream* os) { *os << c.what; }

bool IsFifo(const std::string& path) {
  return std::filesystem::is_fifo(std::filesystem::symlink_status(path));
}

bool IsLinkTo(const std::string& path, const char* target) {
  std::error_code error;
  return std::filesystem::read_symlink(path, error) == target;
}

// What the window's steps do with the file: the load, a read, a save. Run in a child of
// its own, as a fault here blocks for ever or eats memory without end.
std::string LoadReadAndSave(const std::string& path) {
#if !defined(__SANITIZE_ADDRESS__)
  const rlimit memory{size_t{1} << 30, size_t{1} << 30};
  ::setrlimit(RLIMIT_AS, &memory);
#endif
  std::string report;
  TIniFile ini(path);
  try {
    ini.Load();
    report += "loaded";
  } catch (const EIniFileException& error) {
    report += rtl::Utf8FromCp932(error.Message()).value_or("?");
  }
  report += "|" + ini.ReadString("Timer", "Interval", "60") + "|";
  ini.WriteString("Timer", "Interval", "5");
  try {
    ini.UpdateFile();
    report += "saved";
  } catch (const EIniFileException& error) {
    report += rtl::Utf8FromCp932(error.Message()).value_or("?");
  }
  return report;
}

class OddFiles : public ::testing::TestWithParam<OddFile> {};

TEST_P(OddFiles, AreReportedReadAsDefaultsAndKeptBySaves) {
  ScratchDir dir;
  const std::string path = dir / "tolvane.ini";
  GetParam().make(path);
  ChildProcess child([&](ChildProcess&) { return LoadReadAndSave(path); });
  EXPECT_EQ(child.AwaitReport(10s), path + GetParam().loadMessage + "|60|" + path +
                                        " に書き込めません (" + GetParam().saveCause + ")");
  EXPECT_TRUE(GetParam().unchanged(path));
  EXPECT_FALSE(std::filesystem::exists("/dev/zero.lock"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OddFiles,
    ::testing::Values(
        OddFile{"Fifo", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); },
                " は通常のファイルではないため読み込めません", "通常のファイルではありません",
                IsFifo},
        OddFile{"LinkToDevZero",
                [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
                " は通常のファイルではないため読み込めません", "通常のファイルではありません",
                [](const std::string& path) { return IsLinkTo(path, "/dev/zero"); }},
        OddFile{"Folder", [](const std::string& path) { std::filesystem::create_directory(path); },
                " は通常のファイルではないため読み込めません", "通常のファイルではありません",
                [](const std::string& path) { return std::filesystem::is_directory(path); }},
        OddFile{"LargerThan16MiB",
                [](const std::string& path) {
                  WriteFileBytes(path, "[Timer]\r\nInterval=7\r\n");
                  std::filesystem::resize_file(path, rtl::kLargestIniFile + 1);
                },
                " は 16 MiB を超えるため読み込めません", "16 MiB を超えます",
                [](const std::string& path) {
                  return std::filesystem::file_size(path) == rtl::kLargestIniFile + 1 &&
                         FileBytes(path)->starts_with("[Timer]\r\nInterval=7\r\n");
                }},
        OddFile{
            "LinkToItself",
            [](const std::string& path) { std::filesystem::create_symlink("tolvane.ini", path); },
            " を読み込めません", "パスをたどれません",
            [](const std::string& path) { return IsLinkTo(path, "tolvane.ini"); }}));

// A file at the size bound made of the lines that cost the text's index most: each is
// loaded in a child whose address space is bounded to what it had plus 100 MB, so that a
// load that takes many times the file's size fails there.
struct BoundFile {
  const char* what;
  std::string (*line)(size_t n);
  const char* section;  // read back after the load: the first key of this section
  const char* key;
  const char* value;
};

void PrintTo(const BoundFile& c, std::ostream* os) { *os << c.what; }

class FilesAtTheBound : public ::testing::TestWithParam<BoundFile> {};

TEST_P(FilesAtTheBound, LoadWithinAHundredMegabytes) {
  ScratchDir dir;
  const std::string path = dir / "tolvane.ini";
  {
    std::string text = "[S]\nk=first\n";
    for (size_t n = 0; text.size() < rtl::kLargestIniFile; ++n) text += GetParam().line(n);
    text.resize(rtl::kLargestIniFile);
    std::ofstream(path, std::ios::binary) << text;
  }
  ChildProcess child([&](ChildProcess&) {
#if !defined(__SANITIZE_ADDRESS__)
    // What the process has mapped before the load, from /proc/self/statm, in pages.
    size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const size_t bound = pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE)) + (size_t{100} << 20);
    const rlimit memory{bound, bound};
    if (::setrlimit(RLIMIT_AS, &memory) != 0) return std::string("no limit");
#endif
    TIniFile ini(path);
    try {
      if (!ini.Load()) return std::string("missing");
    } catch (const std::exception& error) {
      return std::string("refused: ") + error.what();
    }
    return ini.ReadString(GetParam().section, GetParam().key, "(absent)");
  });
  EXPECT_EQ(child.AwaitReport(60s), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FilesAtTheBound,
    ::testing::Values(
        BoundFile{"LineEndsOnly", [](size_t) { return std::string("\n"); }, "S", "k", "first"},
        BoundFile{"EqualsSigns", [](size_t) { return std::string("=\n"); }, "S", "k", "first"},
        BoundFile{"OneLineSections", [](size_t n) { return "[" + std::to_string(n) + "]\n"; },
                  "1000", "k", "(absent)"},
        BoundFile{"DistinctKeys", [](size_t n) { return std::to_string(n) + "=v\n"; }, "S", "99999",
                  "v"},
        // The most entries a text of this size can give the index.
        BoundFile{"SectionsOfOneLetterKeys",
                  [](size_t n) {
                    std::string block = "[" + std::to_string(n) + "]\n";
                    for (char key = 'a'; key <= 'z'; ++key) block += std::string(1, key) + "=\n";
                    return block;
                  },
                  "1000", "q", ""},
        BoundFile{"RememberedEntries",
                  [](size_t n) {
                    return std::to_string(n) + "=http://host" + std::to_string(n) +
                           ".example.org/cgi-bin/register.cgi\r\n";
                  },
                  "S", "12345", "http://host12345.example.org/cgi-bin/register.cgi"}),
    [](const auto& kind) { return std::string(kind.param.what); });

TEST(OddFiles, AFileOfExactly16MiBIsRead) {
  ScratchDir dir;
  const std::string path = dir / "tolvane.ini";
  WriteFileBytes(path, "[Timer]\r\nInterval=7\r\n;");
  std::filesystem::resize_file(path, rtl::kLargestIniFile);
  TIniFile ini(path);
  ini.Load();
  EXPECT_EQ(ini.ReadString("Timer", "Interval", ""), "7");
}

TEST(OddFiles, ASaveThatWouldPassTheBoundIsRefused) {
  ScratchDir dir;
  const std::string path = dir / "tolvane.ini";
  const std::string old = "[System]\r\nCheckURL=old\r\n";
  WriteFileBytes(path, old);
  TIniFile ini(path);
  ini.WriteString("System", "CheckURL", std::string(rtl::kLargestIniFile, 'x'));
  try {
    ini.UpdateFile();
    ADD_FAILURE() << "saved";
  } catch (const EIniFileException& error) {
    EXPECT_EQ(error.Message(), rtl::Cp932FromUtf8(path + " に書き込めません (16 MiB を超えます)"));
    EXPECT_EQ(error.Fault(), IniSaveFault::TooLarge);
    EXPECT_EQ(error.EnglishCause(), "larger than 16 MiB");
  }
  EXPECT_EQ(FileBytes(path), old);
}

}  // namespace
}  // namespace tolvane
