// tolvane-cli over both families: a line per family, the family first; stderr names the
// family of each failure; the exit status is the higher of the two.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "resources/texts.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/dual_stack_name.h"
#include "tests/support/scratch_dir.h"
#include "text/cp932.h"

namespace tolvane::cli {
namespace {

using test::DualStackName;
using test::LoopbackServer;
using Offer = DualStackName::Offer;

const char kAddressFour[] = "HTTP/1.0 200 OK\r\n\r\n203.0.113.7,t\r\n";
const char kAddressSix[] = "HTTP/1.0 200 OK\r\n\r\n2001:db8::7,t\r\n";
// The program's texts as tolvane-cli prints them, in UTF-8.
std::string Printed(const char* text) { return rtl::Utf8FromCp932(text).value(); }
const std::string kNG = Printed(texts::kNetworkError);

std::optional<DualStackName> MakeName(const std::string& ipv4Reply, const std::string& ipv6Reply,
                                      Offer ipv4Offer = Offer::Served,
                                      Offer ipv6Offer = Offer::Served) {
  return DualStackName::Make(LoopbackServer::Respond(ipv4Reply), LoopbackServer::Respond(ipv6Reply),
                             ipv4Offer, ipv6Offer);
}

struct FamiliesCase {
  const char* title;
  std::vector<std::string> args;  // before --url URL --name alice --family both
  std::string ipv4Reply;
  Offer ipv4Offer;
  std::string ipv6Reply;
  Offer ipv6Offer;
  int status;
  std::string out;
  std::string err;  // its start
};

void PrintTo(const FamiliesCase& c, std::ostream* os) { *os << c.title; }

class CliFamiliesTest : public testing::TestWithParam<FamiliesCase> {};

TEST_P(CliFamiliesTest, PrintsALinePerFamily) {
  const FamiliesCase& c = GetParam();
  const auto name = MakeName(c.ipv4Reply, c.ipv6Reply, c.ipv4Offer, c.ipv6Offer);
  if (!name) GTEST_SKIP() << "no IPv6 loopback";
  std::vector<std::string> args = c.args;
  args.insert(args.end(), {"--url", DualStackName::Url(), "--name", "alice", "--family", "both"});
  const CliRun run = RunWith(args);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_EQ(run.out, c.out);
  EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
  if (c.err.empty()) {
    EXPECT_EQ(run.err, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, CliFamiliesTest,
    testing::Values(
        FamiliesCase{"SetPrintsEachReply",
                     {"set"},
                     "HTTP/1.0 200 OK\r\n\r\nOK four\r\n",
                     Offer::Served,
                     "HTTP/1.0 200 OK\r\n\r\nOK six\r\nsecond line",
                     Offer::Served,
                     kExitSuccess,
                     "IPv4\tOK four\nIPv6\tOK six  second line\n",
                     ""},
        FamiliesCase{"GetPrintsEachAddress",
                     {"get"},
                     kAddressFour,
                     Offer::Served,
                     kAddressSix,
                     Offer::Served,
                     kExitSuccess,
                     "IPv4\t203.0.113.7\nIPv6\t2001:db8::7\n",
                     ""},
        FamiliesCase{"GetReplyPrintsEachReply",
                     {"get", "--reply"},
                     kAddressFour,
                     Offer::Served,
                     kAddressSix,
                     Offer::Served,
                     kExitSuccess,
                     "IPv4\t203.0.113.7,t\nIPv6\t2001:db8::7,t\n",
                     ""},
        FamiliesCase{"AFamilyWithoutARouteFailsAlone",
                     {"get"},
                     kAddressFour,
                     Offer::Served,
                     kAddressSix,
                     Offer::Refused,
                     kExitTransportError,
                     "IPv4\t203.0.113.7\nIPv6\t" + kNG + "\n",
                     "tolvane-cli: IPv6: " + kNG + ": "},
        FamiliesCase{"AFamilyWithoutAnAddressFailsAlone",
                     {"set"},
                     kAddressFour,
                     Offer::NoAddress,
                     kAddressSix,
                     Offer::Served,
                     kExitTransportError,
                     "IPv4\t" + kNG + "\nIPv6\t2001:db8::7,t\n",
                     "tolvane-cli: IPv4: " + kNG + ": Host dual.test has no IPv4 address\n"},
        FamiliesCase{"TheHigherStatusOfTheTwoIsTheExitStatus",
                     {"get"},
                     "HTTP/1.0 404 Not Found\r\n\r\nno",
                     Offer::Served,
                     "HTTP/1.0 200 OK\r\n\r\nno address here",
                     Offer::Served,
                     kExitNoAddress,
                     "IPv4\t" + Printed(texts::kFailureStatusPrefix) + "404" +
                         texts::kFailureStatusSuffix + ": no\nIPv6\tno address here\n",
                     "tolvane-cli: IPv4: the service answered with HTTP status 404: no\n"
                     "tolvane-cli: IPv6: "}),
    [](const auto& param) { return std::string(param.param.title); });

// The settings' AddressFamily=both, and a run's line per family per run.
TEST(CliFamiliesRunTest, TheSettingsValueRunsALinePerFamilyPerRun) {
  const auto name = MakeName(kAddressFour, kAddressSix);
  if (!name) GTEST_SKIP() << "no IPv6 loopback";
  test::ScratchDir dir;
  const std::string settings = dir / "tolvane.ini";
  test::WriteFileBytes(settings, "[System]\r\nCheckURL=" + DualStackName::Url() +
                                     "\r\nUsername=alice\r\nAddressFamily=Both\r\n");
  const CliRun run = RunWith({"run", "/I1"}, settings, 1);
  EXPECT_EQ(run.status, kExitSuccess) << run.err;
  const std::string time = "最終更新 2026年12月15日 09時05分07秒\t";
  const std::string pair =
      time + "IPv4\t203.0.113.7,t\t203.0.113.7\n" + time + "IPv6\t2001:db8::7,t\t2001:db8::7\n";
  EXPECT_EQ(run.out, pair + pair);
  // Set and get over each family, IPv4 first, once a run.
  for (const LoopbackServer* server : {&name->ipv4(), &name->ipv6()}) {
    const auto heads = server->RequestHeads();
    ASSERT_EQ(heads.size(), 4u);
    EXPECT_TRUE(heads[0].starts_with("GET /r.cgi?set=alice "));
    EXPECT_TRUE(heads[1].starts_with("GET /r.cgi?get=alice "));
  }
}

// Which family a settings file's AddressFamily= sends over; without the key, IPv4 alone, as
// the settings file of a copy older than the key holds it.
struct SettingsFamilyCase {
  const char* title;
  std::string familyLine;  // in [System], with its line end; nothing for no key
  size_t ipv4Requests;
  size_t ipv6Requests;
};

void PrintTo(const SettingsFamilyCase& c, std::ostream* os) { *os << c.title; }

class CliSettingsFamilyTest : public testing::TestWithParam<SettingsFamilyCase> {};

TEST_P(CliSettingsFamilyTest, SendsOverTheFamilyTheSettingsName) {
  const SettingsFamilyCase& c = GetParam();
  const auto name = MakeName(kAddressFour, kAddressSix);
  if (!name) GTEST_SKIP() << "no IPv6 loopback";
  test::ScratchDir dir;
  const std::string settings = dir / "tolvane.ini";
  test::WriteFileBytes(settings, "[System]\r\nCheckURL=" + DualStackName::Url() +
                                     "\r\nUsername=alice\r\n" + c.familyLine);
  const CliRun run = RunWith({"get"}, settings);
  EXPECT_EQ(run.status, kExitSuccess) << run.err;
  EXPECT_EQ(name->ipv4().RequestHeads().size(), c.ipv4Requests);
  EXPECT_EQ(name->ipv6().RequestHeads().size(), c.ipv6Requests);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, CliSettingsFamilyTest,
    testing::Values(SettingsFamilyCase{"NoKeyIsIPv4", "", 1, 0},
                    SettingsFamilyCase{"EmptyIsIPv4", "AddressFamily=\r\n", 1, 0},
                    SettingsFamilyCase{"IPv6", "AddressFamily=ipv6\r\n", 0, 1}),
    [](const auto& param) { return std::string(param.param.title); });

// A run's failure over one family names the request and the family on stderr, and the other
// family's line shows its result.
TEST(CliFamiliesRunTest, AFailureOfOneFamilyNamesItAndTheOtherShowsItsResult) {
  const auto name = MakeName(kAddressFour, kAddressSix, Offer::Served, Offer::Refused);
  if (!name) GTEST_SKIP() << "no IPv6 loopback";
  const CliRun run =
      RunWith({"run", "--url", DualStackName::Url(), "--name", "alice", "--family", "both"});
  EXPECT_EQ(run.status, kExitSuccess) << run.err;
  const std::string time = "最終更新 2026年12月15日 09時05分07秒\t";
  EXPECT_EQ(run.out, time + "IPv4\t203.0.113.7,t\t203.0.113.7\n" + time + "IPv6\t" + kNG + "\t\n");
  EXPECT_TRUE(run.err.starts_with("tolvane-cli: set: IPv6: " + kNG + ": ")) << run.err;
  EXPECT_NE(run.err.find("\ntolvane-cli: get: IPv6: " + kNG + ": "), std::string::npos) << run.err;
}

}  // namespace
}  // namespace tolvane::cli
