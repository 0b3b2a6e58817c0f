// The switches /I, /N and /U, a table of command lines and what each reads and decides.
#include "autorun/command_line.h"

#include <gtest/gtest.h>

namespace tolvane::autorun {
namespace {

// One row of the table, filled by position: title, parameters, the three stored settings, then
// what is expected. Changing the order of the fields changes the meaning of the rows. The last
// field has a default, so only rows with an unreadable interval give it.
struct SwitchCase {
  const char* title;
  std::vector<AnsiString> params;
  // What the settings file gave before the switches.
  AnsiString storedURL;
  AnsiString storedName;
  std::int32_t storedInterval;
  // Afterwards.
  AnsiString url;
  AnsiString name;
  std::int32_t interval;
  int count;
  bool unattended;
  bool badInterval = false;
};

// GoogleTest finds this by its name and argument type, and then names a failing row by its title
// instead of dumping its bytes.
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.title; }

class SwitchTest : public testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchTest, ReadsTheSwitchesAndDecides) {
  const SwitchCase& c = GetParam();
  tyUserData data;
  // The stored settings go in first, since ReadSwitches changes the same record: what no switch
  // names must come out as it was stored.
  data.CheckURL = c.storedURL;
  data.UserName = c.storedName;
  data.Interval = c.storedInterval;
  bool badInterval = false;
  const int count = ReadSwitches(c.params, data, badInterval);
  EXPECT_EQ(count, c.count);
  EXPECT_EQ(data.CheckURL, c.url);
  EXPECT_EQ(data.UserName, c.name);
  EXPECT_EQ(data.Interval, c.interval);
  EXPECT_EQ(badInterval, c.badInterval);
  // The flag has to be asked as well. With "/I1O" the count is still 2 and the interval stays at
  // the stored 60, which looks like a good start; only badInterval turns the decision to false.
  EXPECT_EQ(IsUnattendedStart(count, data) && !badInterval, c.unattended);
}

const AnsiString kUrl = "http://example.org/r.cgi";

// In these rows a start is unattended when exactly two switches are counted, the address and the
// name are not empty, and the interval is read and above zero. The two may be of one kind: "/I10
// /I20" with a stored name passes with 20. "/I05" reads as 5 and "/I$0A" as 10. "/I2147483648" is
// one more than a 32-bit signed integer holds, so the stored 7 stays and the interval is bad,
// whereas "/I-3" is read as -3 and merely refused. The titles become test names, so they must be
// unique and contain only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Switches, SwitchTest,
    testing::Values(
        SwitchCase{"IntervalAndNameWithStoredUrl",
                   {"/I10", "/Nalice"},
                   kUrl,
                   "",
                   60,
                   kUrl,
                   "alice",
                   10,
                   2,
                   true},
        SwitchCase{"NoUrlAnywhere", {"/I10", "/Nalice"}, "", "", 60, "", "alice", 10, 2, false},
        SwitchCase{"UrlSwitchIsNotCounted",
                   {"/I10", "/Nalice", "/Uhttp://x/"},
                   "",
                   "",
                   60,
                   "http://x/",
                   "alice",
                   10,
                   2,
                   true},
        SwitchCase{
            "LaterIntervalWins", {"/I10", "/I20"}, kUrl, "bob", 60, kUrl, "bob", 20, 2, true},
        SwitchCase{"LaterNameWins", {"/Nalice", "/Nbob"}, kUrl, "", 5, kUrl, "bob", 5, 2, true},
        SwitchCase{"ThreeCountedSwitches",
                   {"/I10", "/Nalice", "/Nbob"},
                   kUrl,
                   "",
                   60,
                   kUrl,
                   "bob",
                   10,
                   3,
                   false},
        SwitchCase{"LowerCaseAndDashAreNoSwitches",
                   {"/i10", "/nalice", "-I10"},
                   kUrl,
                   "carol",
                   60,
                   kUrl,
                   "carol",
                   60,
                   0,
                   false},
        SwitchCase{"ZeroInterval", {"/I0", "/Nalice"}, kUrl, "", 60, kUrl, "alice", 0, 2, false},
        SwitchCase{"EmptyName", {"/I10", "/N"}, kUrl, "carol", 60, kUrl, "", 10, 2, false},
        SwitchCase{"LeadingZero", {"/I05", "/Na"}, kUrl, "", 60, kUrl, "a", 5, 2, true},
        SwitchCase{"Hexadecimal", {"/I$0A", "/Na"}, kUrl, "", 60, kUrl, "a", 10, 2, true},
        SwitchCase{"BlanksAroundTheParameterAreTrimmed",
                   {" /I10  \t", "/Na"},
                   kUrl,
                   "",
                   60,
                   kUrl,
                   "a",
                   10,
                   2,
                   true},
        SwitchCase{
            "BlanksInsideStay", {"/N alice", "/I1"}, kUrl, "", 60, kUrl, " alice", 1, 2, true},
        SwitchCase{
            "BlanksOnlyAreIgnored", {"   ", "/I1", "/Na"}, kUrl, "", 60, kUrl, "a", 1, 2, true},
        SwitchCase{"OtherLettersAndBareSlash",
                   {"/X1", "/", "word", "/I2", "/Na"},
                   kUrl,
                   "",
                   60,
                   kUrl,
                   "a",
                   2,
                   2,
                   true},
        SwitchCase{
            "IntervalThatIsNoNumber", {"/I1O", "/Na"}, kUrl, "", 60, kUrl, "a", 60, 2, false, true},
        SwitchCase{"IntervalOutOfRange",
                   {"/I2147483648", "/Na"},
                   kUrl,
                   "",
                   7,
                   kUrl,
                   "a",
                   7,
                   2,
                   false,
                   true},
        SwitchCase{"NegativeInterval", {"/I-3", "/Na"}, kUrl, "", 60, kUrl, "a", -3, 2, false}),
    [](const auto& param) { return std::string(param.param.title); });

}  // namespace
}  // namespace tolvane::autorun
