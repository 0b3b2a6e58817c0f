// A get reply's fields, its status text and its address, for replies well and badly formed.
#include "request/reply_fields.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/cp932.h"

namespace tolvane::request {
namespace {

using namespace std::string_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The fields are bytes in CP932, not UTF-8, which is why rows with Japanese text spell them as hex
// escapes.
struct SplitCase {
  const char* name;
  AnsiString text;
  std::vector<AnsiString> fields;
};

void PrintTo(const SplitCase& split, std::ostream* os) { *os << split.name; }

// The fixture holds no state, since the function under test takes a text and returns a list.
class SplitReply : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitReply, GivesTheFields) {
  EXPECT_EQ(SplitReplyFields(GetParam().text), GetParam().fields);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, SplitReply,
    ::testing::Values(
        SplitCase{"Empty", "", {}}, SplitCase{"OnlyBreaks", ",\r\n,,\n", {}},
        SplitCase{"TwoFields", "203.0.113.7,abc", {"203.0.113.7", "abc"}},
        SplitCase{"OneField", "203.0.113.7", {"203.0.113.7"}},
        SplitCase{"SpacesStay", " 203.0.113.7 , abc ", {" 203.0.113.7 ", " abc "}},
        SplitCase{"OnlyASpace", " ", {" "}},
        SplitCase{"LeadingDoubledTrailingCommas", ",,203.0.113.7,,abc,,", {"203.0.113.7", "abc"}},
        SplitCase{"TwoLines", "203.0.113.7,abc\r\ndef", {"203.0.113.7", "abc", "def"}},
        SplitCase{"LineBreakSplits", "203.0.113.7\r\nabc", {"203.0.113.7", "abc"}},
        SplitCase{"BareCrAndLf", "a\rb\nc", {"a", "b", "c"}},
        SplitCase{"TabIsNoBreak", "a\tb", {"a\tb"}},
        SplitCase{"DoubleQuotesHoldAComma", "\"203.0.113.7,x\",abc", {"\"203.0.113.7,x\"", "abc"}},
        SplitCase{"ApostrophesHoldBreaks", "'a,\r\nb',c", {"'a,\r\nb'", "c"}},
        SplitCase{"FieldGoesOnAfterTheQuote", "x\"a,b\"y,z", {"x\"a,b\"y", "z"}},
        SplitCase{"OtherQuoteInsideIsText", "\"it's,\",z", {"\"it's,\"", "z"}},
        SplitCase{
            "UnclosedQuoteRunsToTheEnd", "\"203.0.113.7,abc\r\ndef", {"\"203.0.113.7,abc\r\ndef"}},
        SplitCase{"QuoteInTheSecondField", "a,b'c,d", {"a", "b'c,d"}},
        SplitCase{"EmptyQuotesAreAField", "'',x", {"''", "x"}},
        // Second bytes 0x5C and 0x7C stay with their characters beside the breaks.
        SplitCase{"TrailBytesBesideCommas", ",\x95\x5C,\x83\x7C,", {"\x95\x5C", "\x83\x7C"}},
        SplitCase{"DoubleByteInsideQuotes", "'\x83\x5C,\x81\x7C',x", {"'\x83\x5C,\x81\x7C'", "x"}},
        // A lead byte takes the next byte, whatever it is, as its second half.
        SplitCase{"LeadByteBeforeAComma", "a\x81,b", {"a\x81,b"}},
        SplitCase{"LeadByteBeforeAQuote", "\x81\"a,b\",c", {"\x81\"a", "b\",c"}},
        SplitCase{"LeadByteAtTheEnd", "a,\x81", {"a", "\x81"}},
        SplitCase{"SingleByteKanaAreCharacters", "\xB1,\xDF", {"\xB1", "\xDF"}}),
    [](const auto& test) { return std::string(test.param.name); });

// A plain TEST can share the name SplitReply with the table, because the table's tests are
// registered under Replies/SplitReply.
TEST(SplitReply, ReadsJapaneseWholeCharacters) {
  // ソ and ポ end in the bytes 0x5C and 0x7C.
  const AnsiString reply = *rtl::Cp932FromUtf8("ソ表,\"ポ,能\"");
  // The quotes come back as part of the second field, and the comma between them does not split
  // it.
  EXPECT_THAT(SplitReplyFields(reply),
              ElementsAre(*rtl::Cp932FromUtf8("ソ表"), *rtl::Cp932FromUtf8("\"ポ,能\"")));
}

// The s suffix keeps the bytes after the first NUL in the string; a bare literal would end there
// on conversion and the cut would go untested. Line breaks stay, so trimming is left to
// AddressText.
TEST(StatusText, StopsAtTheFirstNul) {
  EXPECT_EQ(StatusText("203.0.113.7,abc\0,def\0x"s), "203.0.113.7,abc");
  EXPECT_EQ(StatusText("\0abc"s), "");
  EXPECT_EQ(StatusText("203.0.113.7,abc\r\n"), "203.0.113.7,abc\r\n");
  EXPECT_EQ(StatusText(""), "");
}

// The input is a status text, already cut at its first NUL, and not the raw body.
struct AddressCase {
  const char* name;
  AnsiString statusText;
  AnsiString address;
};

void PrintTo(const AddressCase& address, std::ostream* os) { *os << address.name; }

class Address : public ::testing::TestWithParam<AddressCase> {};

// An empty result covers every shape other than two fields, so one field and three fields look the
// same to a caller.
TEST_P(Address, IsTheFirstOfExactlyTwoFields) {
  EXPECT_EQ(AddressText(GetParam().statusText), GetParam().address);
}

// The text is trimmed as a whole, then split, then the first field is trimmed. For "a, \t" the
// first trim leaves "a,", which is one field and so no address. For ",  ,abc" the blanks lie
// between commas and survive as a field, so there are two, and the first trims to nothing. The
// content is not checked: "NG,abc" gives "NG".
INSTANTIATE_TEST_SUITE_P(
    Replies, Address,
    ::testing::Values(
        AddressCase{"TwoFields", "203.0.113.7,abc", "203.0.113.7"},
        AddressCase{"SpacesAndLineBreak", "203.0.113.7 , abc\r\n", "203.0.113.7"},
        AddressCase{"SurroundingCommas", ",,203.0.113.7,,abc,,", "203.0.113.7"},
        AddressCase{"OneField", "203.0.113.7", ""},
        AddressCase{"ThreeFields", "203.0.113.7,abc,def", ""},
        AddressCase{"TwoLinesThreeFields", "203.0.113.7,abc\r\ndef", ""},
        AddressCase{"TwoLinesTwoFields", "203.0.113.7\r\nabc", "203.0.113.7"},
        AddressCase{"QuotedFirstField", "\"203.0.113.7,x\",abc", "\"203.0.113.7,x\""},
        AddressCase{"UnclosedQuote", "\"203.0.113.7,abc", ""},
        AddressCase{"NotAnAddress", "NG,abc", "NG"}, AddressCase{"Empty", "", ""},
        // The outer trim takes the line break, so the trailing blank line adds no field.
        AddressCase{"TrailingBlankLine", "203.0.113.7,abc\r\n \r\n", "203.0.113.7"},
        AddressCase{"BlankFirstField", ",  ,abc", ""},
        AddressCase{"BlanksAfterTheOnlyComma", "a, \t", ""}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Address, EmptyWhenTheBodyHadNothingBeforeItsNul) {
  // The literal is in two pieces because \0 directly before 203 would be read as the octal escape
  // \020 followed by a 3. The suffix applies to the joined literal, so the leading NUL is kept.
  EXPECT_THAT(AddressText(StatusText("\0"
                                     "203.0.113.7,abc"s)),
              IsEmpty());
}

}  // namespace
}  // namespace tolvane::request
