// Letter case in code page 932 against Unicode's, and the string list's look-up and delete.
#include "text/string_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/case_name.h"
#include "text/cp932.h"

namespace tolvane {
namespace {

using namespace std::string_literals;

// Checks SameTextIgnoringCase on chosen texts, on double-byte characters against cased letters,
// and on all pairs of single bytes, then the list's look-up, which must fold case the same way.
// The double-byte sweep decodes to code points and folds those, so its expected answers do not
// rest on the byte logic under test. Texts written in UTF-8 pass through this helper, which throws
// if one has no code page 932 form.
AnsiString Cp932(const std::string& utf8) { return rtl::Cp932FromUtf8(utf8).value(); }

struct Comparison {
  std::string a;  // UTF-8 unless raw
  std::string b;
  bool same;
  // Set where a and b are already code page 932 bytes, such as a lone lead byte, which no UTF-8
  // text converts to.
  bool raw = false;
};

void PrintTo(const Comparison& c, std::ostream* os) { *os << c.a << " / " << c.b; }

class SameTextCases : public ::testing::TestWithParam<Comparison> {};

TEST_P(SameTextCases, FoldsLettersOfBothCasesOnly) {
  const Comparison& c = GetParam();
  const AnsiString a = c.raw ? c.a : Cp932(c.a);
  const AnsiString b = c.raw ? c.b : Cp932(c.b);
  EXPECT_EQ(SameTextIgnoringCase(a, b), c.same);
  // Asked in both orders, because the answer must not depend on which text is the shorter or holds
  // the capital.
  EXPECT_EQ(SameTextIgnoringCase(b, a), c.same);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SameTextCases,
    ::testing::Values(Comparison{"", "", true},
                      Comparison{"http://Example.JP/ip.cgi", "HTTP://example.jp/IP.CGI", true},
                      Comparison{"abc", "abcd", false}, Comparison{"a b", "ab", false},
                      Comparison{"ＴｏｌｖａｎｅＱ", "ｔＯＬＶＡＮＥｑ", true},
                      Comparison{"ＡＢＣ", "ABC", false}, Comparison{"ΣΩ", "σω", true},
                      Comparison{"ЁНОЯ", "ёноя", true},
                      Comparison{"ユーザー名", "ユーザー名", true}, Comparison{"ｱｲ", "ｱｲ", true},
                      // ア and ヂ differ only in the case of their trail bytes "A" and "a".
                      Comparison{"ア", "ヂ", false},
                      // A lead byte at the very end stands alone.
                      Comparison{"a\x83", "A\x83", true, true},
                      Comparison{"a\x83", "a\x83\x41", false, true},
                      Comparison{"\0A"s, "\0a"s, true, true}),
    tolvane::test::PrintedCaseName());

// Decodes one character of UTF-8.
char32_t CodePoint(const std::string& utf8) {
  // Right for two- and three-byte forms only, which is what the double-byte characters decode to.
  // E3 81 82 gives 3, then 0xC1, then 0x3042.
  const auto lead = static_cast<unsigned char>(utf8[0]);
  char32_t c = lead < 0xE0 ? lead & 0x1Fu : lead & 0x0Fu;
  for (size_t i = 1; i < utf8.size(); ++i)
    c = c << 6 | (static_cast<unsigned char>(utf8[i]) & 0x3Fu);
  return c;
}

// Unicode's small letter for the capitals that code page 932 has in both cases.
char32_t SmallLetter(char32_t c) {
  // In these three runs the small letter lies 0x20 above its capital, as U+0410 and U+0430 do. Ё
  // (U+0401) stands outside its run, 0x50 below ё, and needs its own case.
  const bool capital =
      (c >= U'Ａ' && c <= U'Ｚ') || (c >= U'Α' && c <= U'Ω') || (c >= U'А' && c <= U'Я');
  if (capital) return c + 0x20;
  return c == U'Ё' ? U'ё' : c;
}

bool IsCasedLetter(char32_t c) {
  return SmallLetter(c) != c || (c >= U'ａ' && c <= U'ｚ') || (c >= U'α' && c <= U'ω') ||
         (c >= U'а' && c <= U'я') || c == U'ё';
}

// Every double-byte character of code page 932 against every cased letter, with Unicode's
// case pairs (through iconv) as the judge.
TEST(SameTextIgnoringCase, AgreesWithUnicodeOnEveryDoubleByteCharacter) {
  struct Character {
    AnsiString bytes;
    char32_t code;
  };
  std::vector<Character> all;
  std::vector<Character> letters;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!rtl::IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const AnsiString bytes{static_cast<char>(lead), static_cast<char>(trail)};
      const auto utf8 = rtl::Utf8FromCp932(bytes);
      // Many byte pairs have no character assigned; they are left out of the sweep.
      if (!utf8) continue;
      all.push_back({bytes, CodePoint(*utf8)});
      if (IsCasedLetter(all.back().code)) letters.push_back(all.back());
    }
  }
  // Latin, Greek and Cyrillic with Ё, in both cases: 166 letters. Without this check a decoder
  // that refused too much would leave little to compare and the test would still pass.
  ASSERT_EQ(letters.size(), 2u * (26 + 24 + 33));
  int mismatches = 0;
  for (const Character& a : all) {
    for (const Character& b : letters) {
      // Ａ (82 60) and ａ (82 81) have different codes but share the small letter U+FF41, so they
      // match. Two different byte pairs that decode to one code are expected to differ, hence the
      // test on the codes.
      const bool same =
          a.bytes == b.bytes || (a.code != b.code && SmallLetter(a.code) == SmallLetter(b.code));
      if (SameTextIgnoringCase(a.bytes, b.bytes) != same && ++mismatches <= 10) {
        ADD_FAILURE() << ::testing::PrintToString(a.bytes) << " / "
                      << ::testing::PrintToString(b.bytes) << " should be " << same;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(SameTextIgnoringCase, FoldsOnlyAsciiLettersAmongSingleBytes) {
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const auto isLetter = [](int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
      const bool letters = isLetter(a) && isLetter(b);
      // Setting bit 0x20 folds case for letters alone: "[" (5B) would become "{" (7B), so both
      // bytes must be letters first.
      const bool same = a == b || (letters && (a | 0x20) == (b | 0x20));
      ASSERT_EQ(SameTextIgnoringCase(AnsiString(1, static_cast<char>(a)),
                                     AnsiString(1, static_cast<char>(b))),
                same)
          << a << " / " << b;
    }
  }
}

TEST(TStringList, FindsTheFirstEntryIgnoringCaseAndDeletesByPosition) {
  TStringList list;
  for (const char* text : {"http://a.example/", "", "Bob", "bob", "http://A.example/"})
    list.Add(text);
  EXPECT_EQ(list.IndexOf("BOB"), 2);
  EXPECT_EQ(list.IndexOf(""), 1);
  EXPECT_EQ(list.IndexOf("HTTP://A.EXAMPLE/"), 0);
  EXPECT_EQ(list.IndexOf("bo"), -1);

  // "Bob" goes and "bob" moves from 3 to 2, so the same search now finds the other entry at the
  // same position.
  list.Delete(2);
  EXPECT_EQ(list.IndexOf("BOB"), 2);
  EXPECT_EQ(list[2], "bob");
  list.Delete(0);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0], "");
  EXPECT_EQ(list[2], "http://A.example/");
  // Three entries are left, so 3 is just past the end. A refused delete must leave the list as it
  // was.
  EXPECT_THROW(list.Delete(3), std::out_of_range);
  EXPECT_THROW(list.Delete(-1), std::out_of_range);
  EXPECT_EQ(list.Count(), 3);
}

}  // namespace
}  // namespace tolvane
