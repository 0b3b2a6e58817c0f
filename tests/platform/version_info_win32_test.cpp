/*
 * Checks that version text carried by a Windows executable is read and looked up by path. The
 * running test is its own sample: ThisExecutable gives its path in code page 932,
 * ReadFileVersionInfo fills a block from that file, and Query takes single values out of it. Other
 * tests read a copy of the executable or expect files without version text to be refused.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/version_info.h"
#include "tests/support/scratch_dir.h"
#include "text/cp932_wide.h"

namespace tolvane {
namespace {

AnsiString ThisExecutable() {
  std::wstring path(MAX_PATH, L'\0');
  // The call returns the length without the closing zero, and resize cuts the buffer to it. A
  // failure returns 0 and leaves an empty path.
  path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
  return rtl::Cp932FromWide(path).value();
}

// The marker tells a missing value from an empty one.
std::string Query(const VersionInfoBlock& block, const AnsiString& subBlock) {
  AnsiString value;
  return QueryVersionValue(block, subBlock, value) ? value : "<absent>";
}

TEST(VersionInfoOfThisExecutable, HoldsTheProgramsJapaneseStringTable) {
  VersionInfoBlock block;
  ASSERT_TRUE(ReadFileVersionInfo(ThisExecutable(), block));
  EXPECT_EQ(Query(block, "\\StringFileInfo\\041103A4\\FileDescription"), "Tolvane");
  EXPECT_EQ(Query(block, "\\StringFileInfo\\041103A4\\FileVersion"), TOLVANE_EXPECTED_VERSION);
  EXPECT_EQ(Query(block, "\\StringFileInfo\\041103A4\\LegalCopyright"),
            "Copyright (C) 2026 The Tolvane developers");
  EXPECT_EQ(Query(block, "\\stringfileinfo\\041103a4\\fileversion"), TOLVANE_EXPECTED_VERSION);
}

TEST(VersionInfoOfThisExecutable, HasNoOtherTableAndNoTextForBinaryValues) {
  VersionInfoBlock block;
  ASSERT_TRUE(ReadFileVersionInfo(ThisExecutable(), block));
  EXPECT_EQ(Query(block, "\\StringFileInfo\\040904B0\\FileVersion"), "<absent>");
  EXPECT_EQ(Query(block, "\\StringFileInfo\\041103A4\\ProductName"), "<absent>");
  // This value and the root block below hold binary data, which must not be handed out as text.
  EXPECT_EQ(Query(block, "\\VarFileInfo\\Translation"), "<absent>");
  EXPECT_EQ(Query(block, "\\"), "<absent>");
  // An empty block is a valid argument and simply holds nothing.
  EXPECT_EQ(Query({}, "\\StringFileInfo\\041103A4\\FileVersion"), "<absent>");
}

// The path is code page 932 text: a folder name in Japanese must reach the file.
TEST(VersionInfoOfAFile, IsFoundInAFolderWithAJapaneseName) {
  const test::ScratchDir scratch;
  const std::filesystem::path folder = scratch.path() / L"\u30C6\u30B9\u30C8";  // テスト
  std::filesystem::create_directory(folder);
  const std::filesystem::path copy = folder / L"copy.exe";
  std::filesystem::copy_file(std::filesystem::path(rtl::WideFromCp932(ThisExecutable()).value()),
                             copy);
  VersionInfoBlock block;
  ASSERT_TRUE(ReadFileVersionInfo(rtl::Cp932FromWide(copy.wstring()).value(), block));
  EXPECT_EQ(Query(block, "\\StringFileInfo\\041103A4\\FileDescription"), "Tolvane");
}

TEST(VersionInfoOfAFile, IsAbsentFromFilesWithoutIt) {
  const test::ScratchDir scratch;
  // Starts with the two signature letters of a Windows program, but no program follows.
  std::ofstream(scratch.path() / "plain.txt") << "MZ not a program";
  VersionInfoBlock block;
  EXPECT_FALSE(ReadFileVersionInfo("", block));
  EXPECT_FALSE(ReadFileVersionInfo(scratch / "no such file.exe", block));
  EXPECT_FALSE(ReadFileVersionInfo(scratch / "plain.txt", block));
  EXPECT_FALSE(ReadFileVersionInfo(rtl::Cp932FromWide(scratch.path().wstring()).value(), block));
  // 0x81 opens a two-byte character in code page 932; with no second byte the path is not valid
  // text.
  EXPECT_FALSE(ReadFileVersionInfo("\x81", block));
}

}  // namespace
}  // namespace tolvane
