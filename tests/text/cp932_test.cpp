// Code page 932 and UTF-8 both ways: what converts, what is refused, and nothing replaced.
#include "text/cp932.h"

#include <gtest/gtest.h>

#include <string>
#include "tests/support/case_name.h"

namespace tolvane::rtl {
namespace {

using namespace std::string_literals;

// Holds the converters to exact answers. Each pair must convert both ways, while text that cannot
// be held or decoded must give nullopt rather than a near match. What is true in one direction
// only, such as the wave dash, has a test of its own, as do the replacing decoder and the
// lead-byte ranges.
struct Pair {
  std::string utf8;
  AnsiString cp932;
};

void PrintTo(const Pair& pair, std::ostream* os) { *os << ::testing::PrintToString(pair.cp932); }

class Cp932RoundTrip : public ::testing::TestWithParam<Pair> {};

TEST_P(Cp932RoundTrip, ConvertsBothWays) {
  EXPECT_EQ(Cp932FromUtf8(GetParam().utf8), GetParam().cp932);
  EXPECT_EQ(Utf8FromCp932(GetParam().cp932), GetParam().utf8);
}

// The second bytes of 表 (95 5C) and ポ (83 7C) are the codes of a backslash and a bar, so a pair
// must be taken whole. The s literals keep their NUL bytes, where a plain C string would end.
INSTANTIATE_TEST_SUITE_P(
    Characters, Cp932RoundTrip,
    ::testing::Values(Pair{"", ""}, Pair{"CheckURL?get=a&b", "CheckURL?get=a&b"},
                      Pair{"ユーザー名", "\x83\x86\x81\x5B\x83\x55\x81\x5B\x96\xBC"},
                      Pair{"①", "\x87\x40"}, Pair{"髙", "\xFB\xFC"}, Pair{"～", "\x81\x60"},
                      Pair{"ｱ", "\xB1"}, Pair{"表示", "\x95\x5C\x8E\xA6"}, Pair{"ポ|", "\x83\x7C|"},
                      Pair{"a\0ユ\0"s, "a\0\x83\x86\0"s}, Pair{"\0"s, "\0"s}),
    tolvane::test::PrintedCaseName());

TEST(Cp932, TakesTheWaveDashAsTheFullwidthTildeItIsShownAs) {
  // No Pair can hold this case: 81 60 decodes to U+FF5E, not back to U+301C.
  EXPECT_EQ(Cp932FromUtf8("〜"), "\x81\x60");
}

class Cp932Refused : public ::testing::TestWithParam<std::string> {};

TEST_P(Cp932Refused, NeverSubstitutesACharacter) {
  EXPECT_EQ(Cp932FromUtf8(GetParam()), std::nullopt);
}

// Among these are a sequence cut short (E3 82), an encoded surrogate (ED A0 80) and an overlong
// slash (C0 AF). The last text has its bad byte behind a NUL, so a converter that stopped there
// would wrongly give "ok".
INSTANTIATE_TEST_SUITE_P(UnholdableOrNotUtf8, Cp932Refused,
                         ::testing::Values("😀", "a😀b", "한", "é", "\xFF", "abc\xE3\x82",
                                           "\xED\xA0\x80", "\xC0\xAF", "ok\0\x80"s),
                         tolvane::test::PrintedCaseName());

class Cp932Invalid : public ::testing::TestWithParam<AnsiString> {};

TEST_P(Cp932Invalid, IsRefusedOnDecoding) { EXPECT_EQ(Utf8FromCp932(GetParam()), std::nullopt); }

// In 81 20 and 81 2C the second byte is below 40; 85 40 has the right form but no character.
INSTANTIATE_TEST_SUITE_P(Bytes, Cp932Invalid,
                         ::testing::Values("\x80", "\xA0", "\xFD", "\xFF", "abc\x81", "\x81\x20",
                                           "\x81,", "\x85\x40", "\0\xFE"s),
                         tolvane::test::PrintedCaseName());

// The converters are kept between calls: a refusal half way through a character must not
// leak into the next conversion.
TEST(Cp932, ARefusalLeavesNothingForTheNextConversion) {
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Cp932FromUtf8("abc\xE3\x82"), std::nullopt);
    EXPECT_EQ(Cp932FromUtf8("ユ"), "\x83\x86");
    EXPECT_EQ(Utf8FromCp932("abc\x81"), std::nullopt);
    EXPECT_EQ(Utf8FromCp932("\x83\x86"), "ユ");
  }
}

TEST(Cp932, LeadBytesAreTheTwoRangesThatOpenDoubleByteCharacters) {
  for (unsigned char lead : {0x81, 0x83, 0x9F, 0xE0, 0xFB, 0xFC})
    EXPECT_TRUE(IsCp932LeadByte(lead));
  for (unsigned char other : {0x00, 0x2C, 0x5C, 0x7F, 0x80, 0xA0, 0xB1, 0xDF, 0xFD, 0xFF})
    EXPECT_FALSE(IsCp932LeadByte(other)) << int{other};
}

TEST(Cp932, ReplacingDecodingLosesOnlyTheBadBytes) {
  // 0x80 and 0xA0 start no character; a lead byte at the end has no second half.
  EXPECT_EQ(Utf8FromCp932Replacing("a\x80\x83\x5C\xA0z\x83"), "a\uFFFDソ\uFFFDz\uFFFD");
  EXPECT_EQ(Utf8FromCp932Replacing(std::string("a\0b", 3)), std::string("a\0b", 3));
  EXPECT_EQ(Utf8FromCp932Replacing(""), "");
}

}  // namespace
}  // namespace tolvane::rtl
