// The caller behind trusted proxies, and the prefixes that say which proxies are trusted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/address.h"
#include "server/forwarded.h"

namespace tolvane::server {
namespace {

// Checks how a peer address and its forwarding headers come down to one caller, given a list of
// trusted prefixes. The first two tests pin the parsers, the family and text form they give, and
// the containment test. The table then rests on them: it parses its trusted list and peer with the
// same functions and compares the caller by its text. A fault in the parsers can therefore fail
// the table as well.
TEST(AddressPrefixTest, HoldsTheAddressesOfItsLeadingBits) {
  struct Case {
    const char* prefix;
    const char* address;
    bool held;
  };
  for (const Case& c : std::vector<Case>{
           {"192.0.2.0/24", "192.0.2.255", true},
           {"192.0.2.0/24", "192.0.3.1", false},
           {"192.0.2.10", "192.0.2.10", true},
           {"192.0.2.10", "192.0.2.11", false},
           {"10.0.0.0/9", "10.127.0.1", true},
           {"10.0.0.0/9", "10.128.0.1", false},
           {"0.0.0.0/0", "203.0.113.1", true},
           {"0.0.0.0/0", "2001:db8::1", false},
           {"2001:db8::/32", "2001:db8:ffff::1", true},
           {"2001:db8::/32", "2001:db9::1", false},
           {"::1", "::1", true},
           {"::ffff:192.0.2.0/120", "192.0.2.7", true},  // an IPv4 prefix in IPv6 form
       }) {
    const std::optional<AddressPrefix> prefix = ParsePrefix(c.prefix);
    const std::optional<Address> address = ParseAddress(c.address);
    // Both optionals are dereferenced on the next line, so a case that does not parse must end the
    // test here.
    ASSERT_TRUE(prefix && address) << c.prefix << " " << c.address;
    EXPECT_EQ(PrefixHolds(*prefix, *address), c.held) << c.prefix << " " << c.address;
  }
  // A length must be present, be a number and fit the family, 32 or 128 bits at most. The zone in
  // fe80::1%eth0 is refused in a prefix, although ParseAddress accepts it and drops it.
  for (const char* bad :
       {"192.0.2.0/", "192.0.2.0/33", "::/129", "192.0.2.0/x", "fe80::1%eth0", "proxy", ""}) {
    EXPECT_FALSE(ParsePrefix(bad)) << bad;
  }
}

TEST(AddressTest, IsShownInItsUsualForm) {
  EXPECT_EQ(ParseAddress("2001:DB8:0:0::5")->text, "2001:db8::5");
  // A mapped address turns into plain IPv4 in both text and family, so it can be compared with
  // IPv4 prefixes.
  EXPECT_EQ(ParseAddress("::ffff:192.0.2.99")->text, "192.0.2.99");
  EXPECT_EQ(ParseAddress("::ffff:192.0.2.99")->family, Family::IPv4);
  EXPECT_EQ(ParseAddress("fe80::1%eth0")->text, "fe80::1");
  EXPECT_FALSE(ParseAddress("192.0.2"));
}

struct Forwarding {
  std::string label;
  std::string peer;
  // In both headers nullopt stands for an absent header, which is a different input from one that
  // is present but blank.
  std::optional<std::string> forwardedFor;
  std::optional<std::string> forwarded;
  std::string caller;  // empty: the caller cannot be told
};

class CallerBehindTest : public testing::TestWithParam<Forwarding> {};

TEST_P(CallerBehindTest, IsTheLastUntrustedHop) {
  const std::vector<AddressPrefix> trusted = {*ParsePrefix("192.0.2.10"),
                                              *ParsePrefix("2001:db8:f::/48")};
  const Forwarding& f = GetParam();
  const Caller caller = CallerBehind(*ParseAddress(f.peer), {f.forwardedFor, f.forwarded}, trusted);
  // Every row without a caller expects the same problem text, whichever header held the unusable
  // hop.
  if (f.caller.empty()) {
    EXPECT_FALSE(caller.address);
    EXPECT_EQ(caller.problem, "a trusted proxy forwarded a caller that is no address");
  } else {
    ASSERT_TRUE(caller.address) << caller.problem;
    EXPECT_EQ(caller.address->text, f.caller);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CallerBehindTest,
    testing::Values(
        Forwarding{"untrusted peer sends a header", "198.51.100.1", "203.0.113.9", std::nullopt,
                   "198.51.100.1"},
        Forwarding{"untrusted peer sends Forwarded", "198.51.100.1", std::nullopt,
                   "for=203.0.113.9", "198.51.100.1"},
        Forwarding{"trusted peer without headers", "192.0.2.10", std::nullopt, std::nullopt,
                   "192.0.2.10"},
        Forwarding{"one hop", "192.0.2.10", "203.0.113.9", std::nullopt, "203.0.113.9"},
        Forwarding{"forged first hop", "192.0.2.10", "198.51.100.66, 203.0.113.9", std::nullopt,
                   "203.0.113.9"},
        Forwarding{"two trusted proxies", "2001:db8:f::2", "198.51.100.66,203.0.113.9, 192.0.2.10",
                   std::nullopt, "203.0.113.9"},
        Forwarding{"every hop trusted", "192.0.2.10", "2001:db8:f::1, 192.0.2.10", std::nullopt,
                   "2001:db8:f::1"},
        Forwarding{"IPv6 hop with port", "192.0.2.10", "[2001:db8::7]:4711", std::nullopt,
                   "2001:db8::7"},
        Forwarding{"IPv4 hop with port", "192.0.2.10", "203.0.113.9:4711", std::nullopt,
                   "203.0.113.9"},
        Forwarding{"unknown hop", "192.0.2.10", "unknown", std::nullopt, ""},
        Forwarding{"garbage behind a good hop", "192.0.2.10", "203.0.113.9, x", std::nullopt, ""},
        Forwarding{"empty X-Forwarded-For falls to Forwarded", "192.0.2.10", " ", "for=203.0.113.9",
                   "203.0.113.9"},
        Forwarding{"Forwarded quoted IPv6", "192.0.2.10", std::nullopt,
                   "For=\"[2001:db8::7]:4711\";proto=https", "2001:db8::7"},
        Forwarding{"Forwarded two elements", "192.0.2.10", std::nullopt,
                   "for=198.51.100.66, for=203.0.113.9;by=192.0.2.10", "203.0.113.9"},
        Forwarding{"Forwarded obfuscated", "192.0.2.10", std::nullopt, "for=_hidden", ""},
        Forwarding{"Forwarded element without for", "192.0.2.10", std::nullopt, "proto=http", ""},
        Forwarding{"X-Forwarded-For wins", "192.0.2.10", "203.0.113.9", "for=198.51.100.66",
                   "203.0.113.9"}),
    [](const testing::TestParamInfo<Forwarding>& param) {
      // GoogleTest wants unique names of letters, digits and underscores, so "one hop" becomes
      // one_hop. Labels that differ only in punctuation would collide.
      std::string name;
      for (const char c : param.param.label)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

}  // namespace
}  // namespace tolvane::server
