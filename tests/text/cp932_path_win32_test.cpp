// Windows paths in code page 932 or their short forms, checked on real files.
#include "text/cp932_path.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scratch_dir.h"
#include "text/cp932_wide.h"

namespace tolvane::rtl {
namespace {

// The bytes of the file that a code page 932 path names, read as the settings layer reads it.
std::string ReadThrough(const AnsiString& path) {
  const std::optional<std::wstring> wide = WideFromCp932(path);
  if (!wide) return "(not code page 932)";
  std::ifstream in(std::filesystem::path(*wide), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Cp932PathTest : public ::testing::Test {
 protected:
  // A file "tolvane.ini" holding its folder's name, in a folder of the given name.
  std::wstring MakeFile(const std::wstring& folderName) {
    const std::filesystem::path folder = scratch_.path() / folderName;
    std::filesystem::create_directory(folder);
    std::ofstream(folder / L"tolvane.ini", std::ios::binary) << "here";
    return (folder / L"tolvane.ini").wstring();
  }

  test::ScratchDir scratch_;
};

TEST_F(Cp932PathTest, APathThatCodePage932HoldsIsItsOwnBytes) {
  EXPECT_EQ(Cp932Path(L"C:\\no such folder\\tolvane.ini"), "C:\\no such folder\\tolvane.ini");
  EXPECT_EQ(Cp932Path(L"C:\\\u8A2D\u5B9A\\tolvane.ini"), "C:\\\x90\xDD\x92\xE8\\tolvane.ini");
}

// Characters that code page 932 lacks (é, an emoji) or shows by another character's bytes
// (the wave dash, whose bytes read back as the fullwidth tilde) name a file only by its short
// form: the path found must reach the very file.
TEST_F(Cp932PathTest, AFileThatCodePage932CannotNameIsReachedByItsShortForm) {
  for (const std::wstring folder : {L"r\u00E9sum\u00E9", L"\U0001F600 folder", L"a\u301Cb"}) {
    const std::wstring file = MakeFile(folder);
    const std::optional<AnsiString> path = Cp932Path(file);
    ASSERT_TRUE(path.has_value()) << testing::PrintToString(folder);
    EXPECT_EQ(ReadThrough(*path), "here") << *path;
  }
}

TEST_F(Cp932PathTest, AMissingFileThatCodePage932CannotNameHasNoPath) {
  EXPECT_EQ(Cp932Path((scratch_.path() / L"r\u00E9sum\u00E9.ini").wstring()), std::nullopt);
}

}  // namespace
}  // namespace tolvane::rtl
