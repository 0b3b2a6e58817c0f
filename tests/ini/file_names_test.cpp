#include "ini/file_names.h"

#include <gtest/gtest.h>

#include <utility>
#include "tests/support/case_name.h"

namespace tolvane::rtl {
namespace {

class ChangeFileExtCases : public ::testing::TestWithParam<std::pair<AnsiString, AnsiString>> {};

TEST_P(ChangeFileExtCases, ReplacesOnlyTheExtensionOfTheName) {
  EXPECT_EQ(ChangeFileExt(GetParam().first, ".ini"), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ChangeFileExtCases,
    ::testing::Values(std::pair{"/opt/tolvane/tolvane", "/opt/tolvane/tolvane.ini"},
                      std::pair{"/opt/tolvane/tolvane.bin", "/opt/tolvane/tolvane.ini"},
                      std::pair{"/opt/tol.vane/tolvane", "/opt/tol.vane/tolvane.ini"},
                      std::pair{"tolvane.tar.gz", "tolvane.tar.ini"},
                      std::pair{"dir/name.", "dir/name.ini"}, std::pair{"dir/.hidden", "dir/.ini"},
                      std::pair{"", ".ini"}),
    tolvane::test::PrintedCaseName());

#ifdef _WIN32
// Windows paths are code page 932 text with three separators.
INSTANTIATE_TEST_SUITE_P(
    WindowsPaths, ChangeFileExtCases,
    ::testing::Values(std::pair{"C:\\Tools.1\\Tolvane.exe", "C:\\Tools.1\\Tolvane.ini"},
                      std::pair{"C:\\Tools.1\\Tolvane", "C:\\Tools.1\\Tolvane.ini"},
                      std::pair{"C:Tolvane.exe", "C:Tolvane.ini"},
                      std::pair{"a.b:Tolvane", "a.b:Tolvane.ini"},
                      // 表 and ソ end in the byte of "\", which is no separator inside them.
                      std::pair{"C:\\dir\\x.\x95\x5C", "C:\\dir\\x.ini"},
                      std::pair{"x.\x83\x5Cy", "x.ini"}),
    tolvane::test::PrintedCaseName());
#else
// Elsewhere a path is the file system's bytes, UTF-8 on Linux, and only "/" separates.
INSTANTIATE_TEST_SUITE_P(
    PosixPaths, ChangeFileExtCases,
    ::testing::Values(
        // ぁ (E3 81 81) read as code page 932 would take the "/" after it as a trail byte.
        std::pair{"/opt/app.\xE3\x81\x81/tolvane", "/opt/app.\xE3\x81\x81/tolvane.ini"},
        std::pair{"/opt/\xE3\x81\x81.bin", "/opt/\xE3\x81\x81.ini"},
        std::pair{"/opt/a.b\\tolvane", "/opt/a.ini"}, std::pair{"a.b:tolvane", "a.ini"}),
    tolvane::test::PrintedCaseName());
#endif

}  // namespace
}  // namespace tolvane::rtl
