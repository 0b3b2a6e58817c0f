// Things other than a settings file at its path: each is reported, read as no settings,
// never waited on, never read without bound, and left as it is by a save.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/ini_file.h"
#include "platform/rtl/cp932.h"
#include "platform/rtl/ini_file_io.h"
#include "tests/settings_rtl/child_process.h"
#include "tests/support/scratch_dir.h"

namespace tolvane {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;
using test::FileBytes;
using test::ScratchDir;
using test::WriteFileBytes;

// Puts something unusual at the settings path, then loads, reads and saves there and compares the
// messages. Each table row supplies the function that makes the object, the two expected message
// parts and a check that the object survived. The steps run in a child process that sends back one
// report string, so a hang or runaway read fails the test instead of stopping it. Two further
// tests pin the size bound from both sides, for a load and for a save.
struct OddFile {
  const char* what;
  void (*make)(const std::string& path);
  const char* loadMessage;  // after the path
  const char* saveCause;
  // What must still hold after a save was refused.
  bool (*unchanged)(const std::string& path);
};

void PrintTo(const OddFile& c, std::ostream* os) { *os << c.what; }

// symlink_status does not follow links, so the FIFO itself must still be at the path.
bool IsFifo(const std::string& path) {
  return std::filesystem::is_fifo(std::filesystem::symlink_status(path));
}

// With an error code read_symlink returns an empty path on failure, so anything that is no longer
// a link compares unequal instead of throwing.
bool IsLinkTo(const std::string& path, const char* target) {
  std::error_code error;
  return std::filesystem::read_symlink(path, error) == target;
}

// What the window's steps do with the file: the load, a read, a save. Run in a child of
// its own, as a fault here blocks for ever or eats memory without end.
std::string LoadReadAndSave(const std::string& path) {
#if !defined(__SANITIZE_ADDRESS__)
  // With 1 GiB of address space an endless read of /dev/zero soon fails to allocate.
  // AddressSanitizer reserves far more than that for itself, so the limit is left out there.
  const rlimit memory{size_t{1} << 30, size_t{1} << 30};
  ::setrlimit(RLIMIT_AS, &memory);
#endif
  // The report has three parts parted by bars: the load's result, the value read, the save's
  // result.
  std::string report;
  TIniFile ini(path);
  try {
    ini.Load();
    report += "loaded";
  } catch (const EIniFileException& error) {
    // Messages are in CP932, while the expected texts here are UTF-8.
    report += rtl::Utf8FromCp932(error.Message()).value_or("?");
  }
  // The refused load must leave the default 60. The oversized file holds Interval=7, so a 7 here
  // would show that part of it was read.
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
  // The ten seconds bound a child that blocks, for example on opening a FIFO that has no writer.
  EXPECT_EQ(child.AwaitReport(10s), path + GetParam().loadMessage + "|60|" + path +
                                        " に書き込めません (" + GetParam().saveCause + ")");
  EXPECT_TRUE(GetParam().unchanged(path));
  // A save through the link to /dev/zero must not leave a lock file beside the link's target.
  EXPECT_FALSE(std::filesystem::exists("/dev/zero.lock"));
}

// The link to itself names a target relative to its own folder, so it resolves to itself without
// end. No kind of file can be told for it, hence its different messages.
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
                  // The valid setting comes first and the file is then extended with zero bytes to
                  // one byte over the bound.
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

TEST(OddFiles, AFileOfExactly16MiBIsRead) {
  ScratchDir dir;
  const std::string path = dir / "tolvane.ini";
  // The closing semicolon opens a comment, so the zero bytes added next fall into that comment and
  // not into a value.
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
  // The value alone is as long as the bound, so the section and key around it push the text over.
  // WriteString accepts it; the refusal comes from UpdateFile, and the old file must stay as it
  // was.
  ini.WriteString("System", "CheckURL", std::string(rtl::kLargestIniFile, 'x'));
  try {
    ini.UpdateFile();
    ADD_FAILURE() << "saved";
  } catch (const EIniFileException& error) {
    EXPECT_EQ(error.Message(), rtl::Cp932FromUtf8(path + " に書き込めません (16 MiB を超えます)"));
    EXPECT_EQ(error.Fault(), IniSaveFault::TooLarge);
    EXPECT_STREQ(error.EnglishCause(), "larger than 16 MiB");
  }
  EXPECT_EQ(FileBytes(path), old);
}

}  // namespace
}  // namespace tolvane
