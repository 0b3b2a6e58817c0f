#include "ini/ini_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>
#include "tests/support/case_name.h"

namespace tolvane::rtl {
namespace {

using namespace std::string_literals;

struct Lookup {
  AnsiString text;
  AnsiString section;
  AnsiString key;
  std::optional<AnsiString> value;
};

void PrintTo(const Lookup& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.text) << " " << c.section << "/" << c.key;
}

class IniValueCases : public ::testing::TestWithParam<Lookup> {};

TEST_P(IniValueCases, ReadsLikeTheWindowsProfileFunctions) {
  EXPECT_EQ(IniValue(GetParam().text, GetParam().section, GetParam().key), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, IniValueCases,
    ::testing::Values(
        Lookup{"[System]\r\nCheckURL=http://a/\r\n", "System", "CheckURL", "http://a/"},
        Lookup{"[System]\nCheckURL=http://a/", "System", "CheckURL", "http://a/"},
        Lookup{"[system]\nCHECKURL=x\n", "System", "CheckURL", "x"},
        Lookup{" \t[ System ] \n  CheckURL \t=  x  y \t\n", "System", "CheckURL", "x  y"},
        Lookup{"[S]\nk=a=b\n", "S", "k", "a=b"}, Lookup{"[S]\nk=\n", "S", "k", ""},
        Lookup{"[S]\nk=   \n", "S", "k", ""},
        // A matching pair of quotes goes; anything else stays.
        Lookup{"[S]\nk= \"  a  \" \n", "S", "k", "  a  "}, Lookup{"[S]\nk='b'\n", "S", "k", "b"},
        Lookup{"[S]\nk=\"\"\n", "S", "k", ""}, Lookup{"[S]\nk=\"b'\n", "S", "k", "\"b'"},
        Lookup{"[S]\nk=\"\n", "S", "k", "\""}, Lookup{"[S]\nk=\"a\"b\n", "S", "k", "\"a\"b"},
        // Comments, keys outside the section, and the first of repeated names.
        Lookup{"[S]\n;k=1\nk=2\n", "S", "k", "2"}, Lookup{"[S]\n ; k=1\n", "S", "k", {}},
        Lookup{"k=1\n[S]\n", "S", "k", {}}, Lookup{"[T]\nk=1\n[S]\nj=2\n", "S", "k", {}},
        Lookup{"[S]\nk=1\nK=2\n", "S", "k", "1"}, Lookup{"[S]\nk=1\n[s]\nk=2\n", "S", "k", "1"},
        Lookup{"[S]\nj=1\n[S]\nk=2\n", "S", "k", {}}, Lookup{"[S]\nk\n", "S", "k", {}},
        Lookup{"", "S", "k", {}}, Lookup{"[S]\n", "S", "k", {}}, Lookup{"[S\nk=1\n", "S", "k", {}},
        // Code page 932: trail bytes "]" and "\" are parts of characters; full-width letters
        // fold like ASCII ones.
        Lookup{"[\x83\x5D]\nk=1\n", "\x83\x5D", "k", "1"},
        Lookup{"[S]\nk=\x95\x5C\x83\x5C\n", "S", "k", "\x95\x5C\x83\x5C"},
        Lookup{"[\x82\x72]\nk=1\n", "\x82\x93", "k", "1"},
        // A lead byte that ends a line leaves the next line a line of its own.
        Lookup{"[S]\n[\x81\nk=1\nj=2\ni=3\n", "S", "i", "3"},
        Lookup{"[S]\n[\x81\r\nk=1\nj=2\n", "S", "h", {}},
        // A CR that does not end a line is part of the value.
        Lookup{"[S]\nk=a\rb\r\n", "S", "k", "a\rb"},
        // Hand-edited files: CRs before LF, or at the very end, end the line; a byte-order
        // mark is no part of the first section; a value ends at a NUL.
        Lookup{"[S]\r\r\nk=a\r\r\n", "S", "k", "a"},
        Lookup{"[S]\r\r\r\nk=a\r\r\r\nj=b", "S", "j", "b"}, Lookup{"[S]\nk=a\r", "S", "k", "a"},
        Lookup{"[S]\nk=a\r\r", "S", "k", "a"},
        Lookup{"\xEF\xBB\xBF[System]\r\nCheckURL=x\r\n", "System", "CheckURL", "x"},
        Lookup{"[T]\n\xEF\xBB\xBF[S]\nk=1\n", "S", "k", {}},
        Lookup{"[S]\nk= a \0 b\n"s, "S", "k", "a"}, Lookup{"[S]\nk=\0\n"s, "S", "k", ""}),
    tolvane::test::PrintedCaseName());

struct Edit {
  AnsiString before;
  AnsiString section;
  AnsiString key;
  AnsiString value;
  AnsiString after;
};

void PrintTo(const Edit& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.before) << " " << c.section << "/" << c.key << "="
      << ::testing::PrintToString(c.value);
}

class WithIniValueCases : public ::testing::TestWithParam<Edit> {};

TEST_P(WithIniValueCases, ChangesOneLineAndKeepsTheRest) {
  EXPECT_EQ(WithIniValue(GetParam().before, GetParam().section, GetParam().key, GetParam().value),
            GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WithIniValueCases,
    ::testing::Values(
        // A new file gets CRLF; an existing one keeps its line ends.
        Edit{"", "S", "k", "v", "[S]\r\nk=v\r\n"}, Edit{"[S]\nk=1\n", "S", "k", "2", "[S]\nk=2\n"},
        Edit{"[S]\nk=1\n", "S", "j", "2", "[S]\nk=1\nj=2\n"},
        Edit{"[S]\r\nk=1\r\n", "S", "j", "2", "[S]\r\nk=1\r\nj=2\r\n"},
        // Replacing keeps the spelling and spacing in front of the value.
        Edit{"[system]\r\n  checkurl = 1 \r\n", "System", "CheckURL", "2",
             "[system]\r\n  checkurl = 2\r\n"},
        Edit{"[S]\r\nk=1\r\n", "S", "k", "", "[S]\r\nk=\r\n"},
        // A new key follows the last key line of its section.
        Edit{"[S]\r\nk=1\r\n\r\n; note\r\n[T]\r\n", "S", "j", "2",
             "[S]\r\nk=1\r\nj=2\r\n\r\n; note\r\n[T]\r\n"},
        Edit{"[S]\r\n\r\n[T]\r\nj=1\r\n", "S", "j", "2", "[S]\r\nj=2\r\n\r\n[T]\r\nj=1\r\n"},
        Edit{"[S]", "S", "k", "v", "[S]\r\nk=v\r\n"},
        Edit{"[S]\nk=1", "S", "j", "2", "[S]\nk=1\nj=2\n"},
        // A new section goes at the end, after one blank line.
        Edit{"[S]\r\nk=1\r\n", "T", "j", "2", "[S]\r\nk=1\r\n\r\n[T]\r\nj=2\r\n"},
        Edit{"[S]\r\nk=1\r\n\r\n", "T", "j", "2", "[S]\r\nk=1\r\n\r\n[T]\r\nj=2\r\n"},
        Edit{"[S]\r\nk=1", "T", "j", "2", "[S]\r\nk=1\r\n\r\n[T]\r\nj=2\r\n"},
        Edit{"; only a comment\n", "S", "k", "v", "; only a comment\n\n[S]\nk=v\n"},
        // The first of repeated sections and keys is the one written.
        Edit{"[S]\nk=1\nk=2\n[S]\nk=3\n", "s", "K", "0", "[S]\nk=0\nk=2\n[S]\nk=3\n"},
        // Values that would not read back unchanged are quoted; a value is one line.
        Edit{"", "S", "k", " a", "[S]\r\nk=\" a\"\r\n"},
        Edit{"", "S", "k", "'q'", "[S]\r\nk=\"'q'\"\r\n"},
        Edit{"", "S", "k", "\"", "[S]\r\nk=\"\r\n"},
        Edit{"", "S", "k", "a\r\n[S]\r\nk=b", "[S]\r\nk=a\r\n"},
        Edit{"", "S", "k", "a\0b"s, "[S]\r\nk=a\r\n"},
        // Hand-edited files keep their bytes: a byte-order mark stays first, CRs before an
        // LF stay, and a last line ending in CRs gets its LF after them.
        Edit{"\xEF\xBB\xBF[System]\r\nCheckURL=a\r\n", "System", "CheckURL", "b",
             "\xEF\xBB\xBF[System]\r\nCheckURL=b\r\n"},
        Edit{"\xEF\xBB\xBF[System]\r\n", "Timer", "Interval", "5",
             "\xEF\xBB\xBF[System]\r\n\r\n[Timer]\r\nInterval=5\r\n"},
        Edit{"\xEF\xBB\xBF", "S", "k", "v", "\xEF\xBB\xBF[S]\r\nk=v\r\n"},
        Edit{"[S]\r\r\nk=1\r\r\n", "S", "j", "2", "[S]\r\r\nk=1\r\r\nj=2\r\n"},
        Edit{"[S]\nk=a\r", "T", "j", "2", "[S]\nk=a\r\n\n[T]\nj=2\n"},
        Edit{"[S]\nk=a\r", "S", "j", "2", "[S]\nk=a\r\nj=2\n"},
        Edit{"[S]\nk=a\0b\n"s, "S", "k", "c", "[S]\nk=c\n"}),
    tolvane::test::PrintedCaseName());

TEST(IniText, AFileWrittenFromNothingListsSectionsInTheOrderOfTheirFirstWrites) {
  const std::vector<std::pair<std::pair<AnsiString, AnsiString>, AnsiString>> writes = {
      {{"System", "CheckURL"}, "http://a/"}, {{"System", "Username"}, "bob"},
      {{"Timer", "Interval"}, "60"},         {{"CheckURL", "Count"}, "1"},
      {{"CheckURL", "0"}, "http://a/"},      {{"User", "Count"}, "0"}};
  AnsiString text;
  for (const auto& [where, value] : writes)
    text = WithIniValue(text, where.first, where.second, value);
  EXPECT_EQ(text,
            "[System]\r\nCheckURL=http://a/\r\nUsername=bob\r\n\r\n"
            "[Timer]\r\nInterval=60\r\n\r\n"
            "[CheckURL]\r\nCount=1\r\n0=http://a/\r\n\r\n"
            "[User]\r\nCount=0\r\n");
}

// A text of thousands of sections, a quarter of them repeated, each with keys of names that
// every section shares and a repeated key: each key reads as its first line under the first
// of its sections, and a key found only under a repeated section is absent, however the
// index places and tells apart so many names.
TEST(IniText, ManySectionsReadAsTheirFirstLines) {
  constexpr int kSections = 2000;
  constexpr int kRepeatedFrom = 1500;  // sections from here repeat those from 0
  constexpr int kKeys = 12;
  AnsiString text;
  for (int s = 0; s < kSections; ++s) {
    const int name = s % kRepeatedFrom;
    text += "[s" + std::to_string(name) + "]\n";
    for (int k = 0; k < kKeys; ++k) {
      text += "K" + std::to_string(k) + "=" + std::to_string(s) + "-" + std::to_string(k) + "\n";
    }
    text += "k0=again\n";
    if (s >= kRepeatedFrom) text += "only-here=" + std::to_string(s) + "\n";
  }
  const IniText ini(text);
  for (int name = 0; name < kRepeatedFrom; ++name) {
    const AnsiString section = "S" + std::to_string(name);
    for (int k = 0; k < kKeys; ++k) {
      ASSERT_EQ(ini.Value(section, "k" + std::to_string(k)),
                std::to_string(name) + "-" + std::to_string(k))
          << section << "/k" << k;
    }
    ASSERT_EQ(ini.Value(section, "only-here"), std::nullopt) << section;
    ASSERT_EQ(ini.Value(section, "k" + std::to_string(kKeys)), std::nullopt) << section;
  }
  EXPECT_EQ(ini.Value("s" + std::to_string(kRepeatedFrom), "k0"), std::nullopt);
}

// Texts as people and other programs leave them; an edit elsewhere must not change what
// any of their keys reads as.
class OtherValues : public ::testing::TestWithParam<AnsiString> {};

TEST_P(OtherValues, StayThroughAnEdit) {
  const AnsiString& text = GetParam();
  for (const auto& [section, key] : std::vector<std::pair<AnsiString, AnsiString>>{
           {"S", "k"}, {"S", "new"}, {"T", "new"}, {"New", "k"}}) {
    const AnsiString edited = WithIniValue(text, section, key, "v");
    for (const char* probe : {"k", "j", "q"}) {
      EXPECT_EQ(IniValue(edited, "S", probe), section == "S" && key == probe
                                                  ? std::optional<AnsiString>("v")
                                                  : IniValue(text, "S", probe))
          << section << "/" << key << " then S/" << probe;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, OtherValues,
                         ::testing::Values("[S]\nk=a\r", "[S]\r\nk=a\r\r", "[S]\nk=a\rb",
                                           "[S]\nj=1\nk=\"q\"\r", "\xEF\xBB\xBF[S]\nk=1",
                                           "[S]\r\r\nk=a\r\r\nj=b\r", "[S]\nk=a\0\r"s,
                                           "[S]\nq=\r\r", "[S]\n\r", "[S]k=1\n[S]\nk=2\r"));

class WrittenValues : public ::testing::TestWithParam<AnsiString> {};

TEST_P(WrittenValues, ReadBackUnchanged) {
  for (const AnsiString& before : {AnsiString(), AnsiString("[S]\nk=old\n")}) {
    EXPECT_EQ(IniValue(WithIniValue(before, "S", "k", GetParam()), "S", "k"), GetParam());
  }
}

INSTANTIATE_TEST_SUITE_P(Values, WrittenValues,
                         ::testing::Values("", " ", "\t", "  a  ", "\"x\"", "'x'", "\"x'", "\"",
                                           "''", "a=b", ";x", "[x]", "x]", "\x95\x5C",
                                           "\x83\x5D\x83\x5B", "http://a/?set=\x8E\x52"),
                         tolvane::test::PrintedCaseName());

}  // namespace
}  // namespace tolvane::rtl
