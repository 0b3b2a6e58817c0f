// Whole numbers from text: one table that the strict, lenient and trying conversions share.
#include "text/int_conversion.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "tests/support/case_name.h"
#include "text/exceptions.h"

namespace tolvane::rtl {
namespace {

struct Case {
  AnsiString text;
  std::optional<std::int32_t> value;  // nullopt: not a whole number
};

void PrintTo(const Case& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class WholeNumbers : public ::testing::TestWithParam<Case> {};

TEST_P(WholeNumbers, AllThreeConversionsAcceptTheSameTexts) {
  const auto& [text, value] = GetParam();
  EXPECT_EQ(TryStrToInt(text), value);
  EXPECT_EQ(StrToIntDef(text, 12345), value.value_or(12345));
  if (value) {
    EXPECT_EQ(StrToInt(text), *value);
  } else {
    try {
      StrToInt(text);
      ADD_FAILURE() << "no conversion error";
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message(), "'" + text + "' is not a valid integer value");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, WholeNumbers,
    ::testing::Values(
        // Decimal, with the 32-bit range as the bound.
        Case{"60", 60}, Case{"0", 0}, Case{"-5", -5}, Case{"+7", 7}, Case{"-0", 0},
        Case{"0000000000000000000060", 60}, Case{"2147483647", INT_MAX},
        Case{"-2147483648", INT_MIN}, Case{"2147483648", {}}, Case{"-2147483649", {}},
        Case{"99999999999999999999", {}},
        // Only spaces, and only in front.
        Case{" 60", 60}, Case{"   -5", -5}, Case{"60 ", {}}, Case{"\t60", {}}, Case{"- 5", {}},
        Case{"", {}}, Case{"   ", {}}, Case{"+", {}}, Case{"-", {}}, Case{"--5", {}},
        // Nothing after the digits, no leading part taken.
        Case{"6O", {}}, Case{"abc", {}}, Case{"30min", {}}, Case{"1e3", {}},
        Case{"\x82\x55\x82\x4F", {}},  // full-width "６０"
        // Hexadecimal: five prefixes, digits of either case, the bits of a 32-bit number.
        Case{"0x3C", 60}, Case{"0X3c", 60}, Case{"$3c", 60}, Case{"x3C", 60}, Case{"X3C", 60},
        Case{" $3C", 60}, Case{"$000000000A", 10}, Case{"$7FFFFFFF", INT_MAX},
        Case{"$80000000", INT_MIN}, Case{"$FFFFFFFF", -1}, Case{"$100000000", {}}, Case{"0x", {}},
        Case{"$", {}}, Case{"x", {}}, Case{"0x3G", {}}, Case{"$ 3C", {}}, Case{"$-1", {}},
        Case{"-$3C", {}}, Case{"+$3C", {}}, Case{"-0x3C", {}}, Case{"0b101", {}}, Case{"3Ch", {}}),
    tolvane::test::PrintedCaseName());

}  // namespace
}  // namespace tolvane::rtl
