// Trimming: only the bytes of code 32 or below at either end go.
#include "text/strings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include "tests/support/case_name.h"

namespace tolvane::rtl {
namespace {

using namespace std::string_literals;

class TrimCases : public ::testing::TestWithParam<std::pair<AnsiString, AnsiString>> {};

TEST_P(TrimCases, RemovesOnlyOuterBytesOfCode32OrBelow) {
  EXPECT_EQ(Trim(GetParam().first), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TrimCases,
    ::testing::Values(std::pair{"", ""}, std::pair{" \t\r\n", ""},
                      std::pair{" 203.0.113.7 , abc\r\n", "203.0.113.7 , abc"},
                      std::pair{"\x01\x1F"
                                "a\x7F",
                                "a\x7F"},
                      std::pair{"\0a\0"s, "a"s},
                      // An ideographic space and a stray high byte are characters, not blanks.
                      std::pair{" \x81\x40x\x81\x40 ", "\x81\x40x\x81\x40"},
                      std::pair{"\xA0\xFF ", "\xA0\xFF"}),
    tolvane::test::PrintedCaseName());

}  // namespace
}  // namespace tolvane::rtl
