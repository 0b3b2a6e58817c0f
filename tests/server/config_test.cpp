// The operator's configuration and key file: what a good one gives, and the message each
// fault gets (missing settings, bad labels, unknown algorithms, files too large or open to all).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <string>

#include "server/config.h"
#include "server/operator_file.h"
#include "tests/support/scratch_dir.h"

namespace tolvane::server {
namespace {

// 日本 in code page 932.
const std::string kJapanese = "\x93\xfa\x96\x7b";
// This is the secret KeyText writes by default, and BadKeyTest searches messages for it. A leak
// therefore shows up just in rows whose clause carries this text.
constexpr const char* kSecret = "U5JYk3F5HRmiBvceifCGqlRR56r0VW+tl3tx74Acfzm=";

// Builds one key clause from its two parts, so a row can spoil one part and keep the other good.
// Both go in unescaped: a quote or ';' in an argument would change the shape of the clause, not
// just its value.
std::string KeyText(const std::string& algorithm = "hmac-sha256",
                    const std::string& secret = kSecret) {
  return "key \"tolvane\" {\n\talgorithm " + algorithm + ";\n\tsecret \"" + secret + "\";\n};\n";
}

// Names a table row after its expected message, for both tables, since their parameters share one
// type. GoogleTest wants unique names of letters, digits and '_'. Row 0 of the configuration table
// becomes 0_publishing_needs_zone__primary.
std::string Label(const testing::TestParamInfo<std::pair<std::string, std::string>>& param) {
  // The index keeps names apart where messages repeat or agree in their first 30 characters, as
  // the rows for a bad host label do.
  std::string name = std::to_string(param.index) + "_";
  for (const char c : param.param.second.substr(0, 30))
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// The text mixes what an operator may type: a comment, a blank line, a CRLF ending, spaces around
// a line, and '=' with and without spaces.
TEST(ConfigTest, AGoodFileGivesEverySetting) {
  const ConfigOutcome outcome = ParseConfig(
      "# publishing\n"
      "zone = Dyn.Example.ORG.\n"
      "primary = 2001:db8::53\r\n"
      "  port=5353  \n"
      "key-file = /etc/tolvane-service/update.key\n"
      "label 日本 = Nihon\n"
      "label a=b = ab\n"
      "\n"
      "trusted-proxy = 192.0.2.10\n"
      "trusted-proxy = 2001:db8:1::/48\n");
  ASSERT_EQ(outcome.problem, "");
  // Stops the test here when publishing is missing, because the next line dereferences the
  // optional.
  ASSERT_TRUE(outcome.config.dns);
  const DnsPublishing& dns = *outcome.config.dns;
  // The zone is folded to lower case and loses its final dot: "Dyn.Example.ORG." becomes
  // "dyn.example.org".
  EXPECT_EQ(dns.zone, "dyn.example.org");
  EXPECT_EQ(dns.primary.text, "2001:db8::53");
  EXPECT_EQ(dns.port, 5353);
  EXPECT_EQ(dns.keyFile, "/etc/tolvane-service/update.key");
  // No ttl line was given, so the default must stand.
  EXPECT_EQ(dns.ttl, kDefaultTtl);
  // A name is converted from the file's UTF-8 to code page 932, the bytes a request carries, or a
  // lookup would miss it. A name may hold '=': "a=b = ab" is not split at its first one. The label
  // is folded to lower case.
  EXPECT_EQ(dns.labels, (std::map<std::string, std::string>{{kJapanese, "nihon"}, {"a=b", "ab"}}));
  ASSERT_EQ(outcome.config.trustedProxies.size(), 2U);
  EXPECT_EQ(outcome.config.trustedProxies[1].bits, 48);
}

// The publishing settings are optional as a group. A file without them is good and leaves dns
// empty, whereas a lone ttl or label already counts as publishing and makes zone, primary and
// key-file required.
TEST(ConfigTest, ProxiesAlonePublishNothing) {
  const ConfigOutcome outcome = ParseConfig("trusted-proxy = 127.0.0.1\n");
  EXPECT_EQ(outcome.problem, "");
  EXPECT_FALSE(outcome.config.dns);
  EXPECT_EQ(outcome.config.trustedProxies.size(), 1U);
  EXPECT_FALSE(ParseConfig("").config.dns);
}

const std::string kPublishing = "zone = example.org\nprimary = 192.0.2.53\nkey-file = /k\n";

// Each pair holds the configuration text and the whole message it must give, so rewording a
// message means changing its rows too.
class BadConfigTest : public testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(BadConfigTest, IsRefusedWithItsMessage) {
  const auto& [text, problem] = GetParam();
  const ConfigOutcome outcome = ParseConfig(text);
  EXPECT_EQ(outcome.problem, problem);
  // A refused file yields no publishing settings, even where zone, primary and key-file were read
  // before the faulty line.
  EXPECT_FALSE(outcome.config.dns);
}

// Several rows sit just past a limit: port 0 and 65536, ttl 2147483648, a label of 64 bytes. In
// the last row the zone is 4 * 60 + 3 = 243 bytes, and a dot and a label of 20 make 264, over 253.
// That message has no line number, as the fault lies between two settings. The literal after \x01
// is split because the escape would otherwise take the 'b' as a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Table, BadConfigTest,
    testing::Values(
        std::pair{"zone = example.org\nkey-file = /k\n",
                  "publishing needs zone, primary and key-file: no primary"},
        std::pair{"ttl = 30\n", "publishing needs zone, primary and key-file: no zone"},
        std::pair{"label alice = home\n", "publishing needs zone, primary and key-file: no zone"},
        std::pair{kPublishing + "zonefile = x\n", "line 4: unknown setting zonefile"},
        std::pair{kPublishing + "zone = example.net\n", "line 4: zone is given twice"},
        std::pair{"zone = exa mple.org\n", "line 1: the zone is not a domain name"},
        std::pair{"zone = a..b\n", "line 1: the zone is not a domain name"},
        std::pair{"primary = ns.example.org\n",
                  "line 1: primary must be the server's IPv4 or IPv6 address"},
        std::pair{"primary = fe80::1%eth0\n",
                  "line 1: primary must be the server's IPv4 or IPv6 address"},
        std::pair{"port = 0\n", "line 1: port must be a number from 1 to 65535"},
        std::pair{"port = 65536\n", "line 1: port must be a number from 1 to 65535"},
        std::pair{"port = -1\n", "line 1: port must be a number from 1 to 65535"},
        std::pair{"ttl = 2147483648\n",
                  "line 1: ttl must be a number of seconds from 0 to 2147483647"},
        std::pair{"key-file = update.key\n", "line 1: key-file must be an absolute path"},
        std::pair{"zone\n", "line 1: a setting needs KEY = VALUE"},
        std::pair{"zone =\n", "line 1: zone has no value"},
        std::pair{"zone = a\x01"
                  "b\n",
                  "line 1: a control character"},
        std::pair{"label alice home\n", "line 1: label needs NAME = LABEL"},
        std::pair{"label alice = home.lan\n",
                  "line 1: the label is not a host label (letters, digits and '-', at most 63)"},
        std::pair{"label alice = -home\n",
                  "line 1: the label is not a host label (letters, digits and '-', at most 63)"},
        std::pair{"label alice = " + std::string(64, 'a') + "\n",
                  "line 1: the label is not a host label (letters, digits and '-', at most 63)"},
        std::pair{"label a:b = ab\n", "line 1: a name holds no ':'"},
        std::pair{"label \xff = ab\n",
                  "line 1: the name is not UTF-8 text that code page 932 can hold"},
        std::pair{"label alice = a\nlabel alice = b\n",
                  "line 2: a label for this name is given twice"},
        std::pair{"label alice = home\nlabel bob = home\n",
                  "line 2: this label is given to two names"},
        std::pair{"trusted-proxy = 192.0.2.0/33\n",
                  "line 1: trusted-proxy must be an address or a prefix (a.b.c.d/n)"},
        std::pair{"trusted-proxy = proxy.lan\n",
                  "line 1: trusted-proxy must be an address or a prefix (a.b.c.d/n)"},
        std::pair{"zone = " + std::string(60, 'z') + "." + std::string(60, 'z') + "." +
                      std::string(60, 'z') + "." + std::string(60, 'z') +
                      "\nprimary = 192.0.2.1\nkey-file = /k\nlabel alice = " +
                      std::string(20, 'a') + "\n",
                  "the label aaaaaaaaaaaaaaaaaaaa makes a name longer than 253 bytes"}),
    Label);

class BadKeyTest : public testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(BadKeyTest, IsRefusedWithItsMessageAndNeverShowsTheSecret) {
  const auto& [text, problem] = GetParam();
  const TsigKeyOutcome outcome = ParseTsigKey(text);
  EXPECT_EQ(outcome.problem, problem);
  EXPECT_EQ(outcome.problem.find(kSecret), std::string::npos);
}

// Weak algorithms get their own message, apart from unknown ones, and HMAC-SHA1 shows that the
// name is folded to lower case first. Two clauses are refused rather than one being picked. A file
// with some other clause is answered like an empty one.
INSTANTIATE_TEST_SUITE_P(
    Table, BadKeyTest,
    testing::Values(
        std::pair{KeyText("hmac-sha3"),
                  "unknown algorithm hmac-sha3 (hmac-sha224, hmac-sha256, hmac-sha384 or "
                  "hmac-sha512)"},
        std::pair{KeyText("hmac-md5"),
                  "the algorithm hmac-md5 is too weak: make a key with tsig-keygen -a "
                  "hmac-sha256"},
        std::pair{KeyText("HMAC-SHA1"),
                  "the algorithm hmac-sha1 is too weak: make a key with tsig-keygen -a "
                  "hmac-sha256"},
        std::pair{KeyText("hmac-sha256", "not base64!"), "the key's secret is not base64"},
        std::pair{KeyText("hmac-sha256", "abc"), "the key's secret is not base64"},
        std::pair{"key \"k\" { algorithm hmac-sha256; };", "the key has no secret"},
        std::pair{std::string("key \"k\" { secret \"") + kSecret + "\"; };",
                  "the key names no algorithm"},
        std::pair{KeyText() + KeyText(), "the file holds more than one key clause"},
        std::pair{"key \"k\" { algorithm hmac-sha256; secret \"abc", "a quoted text is not ended"},
        std::pair{"/* key", "a comment is not ended"},
        std::pair{"", "no key clause (key \"NAME\" { algorithm ...; secret \"...\"; };)"},
        std::pair{"zone \"x\" { };",
                  "no key clause (key \"NAME\" { algorithm ...; secret \"...\"; };)"},
        std::pair{"key \"k\" { algorithm hmac-sha256 secret \"x\"; };",
                  "a statement of the key does not end with ';'"},
        std::pair{"key \"k\" { algorithm hmac-sha256; secret \"" + std::string(kSecret) + "\";",
                  "the key clause is not ended with '}'"},
        std::pair{"key \"k\" { algorithm hmac-sha256; algorithm hmac-sha512; };",
                  "the key gives its algorithm twice"},
        std::pair{"key \"k\" { owner x; };", "the key holds an unknown statement: owner"},
        // A message stays one line, whatever the file quotes.
        std::pair{"key \"k\" { \"own\ner\" x; };", "the key holds an unknown statement: own?er"},
        std::pair{"key \"k\" { algorithm \"a\nb\"; secret \"YWJj\"; };",
                  "unknown algorithm a?b (hmac-sha224, hmac-sha256, hmac-sha384 or hmac-sha512)"}),
    Label);

// Comments before and after the clause, in '#' and '//' style, are skipped. The secret is kept as
// its base64 text, not as decoded bytes.
TEST(ConfigTest, AKeyAsTsigKeygenWritesItIsRead) {
  const TsigKeyOutcome outcome =
      ParseTsigKey("# made by tsig-keygen\n" + KeyText("hmac-sha512") + "// end\n");
  ASSERT_EQ(outcome.problem, "");
  EXPECT_EQ(outcome.key.name, "tolvane");
  EXPECT_EQ(outcome.key.algorithm, "hmac-sha512");
  EXPECT_EQ(outcome.key.secret, kSecret);
}

// The files themselves: the configuration names the key file, which must be kept from other
// users, and neither may be larger than the bound.
class ConfigFileTest : public testing::Test {
 protected:
  // The default mode, 0600, passes the key file's permission check, so a test that sets no mode
  // fails for its content alone.
  std::string Write(const std::string& name, const std::string& text, mode_t mode = 0600) {
    const std::string path = scratch_ / name;
    test::WriteFileBytes(path, text);
    // chmod sets the mode exactly, whereas a mode given at creation would be cut by the umask of
    // whoever runs the tests.
    chmod(path.c_str(), mode);
    return path;
  }
  // Keeps the zone and primary lines and adds the given key path. The file name is the same on
  // each call, so load one configuration before writing the next.
  std::string Config(const std::string& keyFile) {
    return Write("service.conf", kPublishing.substr(0, kPublishing.find("key-file")) +
                                     "key-file = " + keyFile + "\n");
  }
  test::ScratchDir scratch_;
};

TEST_F(ConfigFileTest, LoadsTheKeyTheConfigurationNames) {
  // Mode 0640 lets the group read the key, and that is accepted: the check concerns the
  // permissions of other users.
  const ConfigOutcome outcome = LoadConfig(Config(Write("update.key", KeyText(), 0640)));
  ASSERT_EQ(outcome.problem, "");
  // ParseConfig gives just the key file's path; LoadConfig also reads that file and fills in the
  // key.
  EXPECT_EQ(outcome.config.dns->key.secret, kSecret);
}

// A message starts with the kind of file and its path, then gives the reason. For faults in the
// content, the reason is the parser's own message, line number included.
TEST_F(ConfigFileTest, EachUnusableFileIsNamedWithWhy) {
  const std::string key = Write("open.key", KeyText(), 0644);
  EXPECT_EQ(LoadConfig(Config(key)).problem,
            "key file " + key +
                " may be read by any user (mode 0644): its key is a secret; chmod o-rwx it");
  // Any permission for others counts: a key that others may only run is still theirs to read
  // one day.
  EXPECT_NE(LoadConfig(Config(Write("other.key", KeyText(), 0601))).problem.find("(mode 0601)"),
            std::string::npos);
  const std::string missing = scratch_ / "missing.key";
  EXPECT_EQ(LoadConfig(Config(missing)).problem,
            "key file " + missing + ": No such file or directory");
  const std::string weak = Write("weak.key", KeyText("hmac-md5"));
  EXPECT_EQ(LoadConfig(Config(weak)).problem,
            "key file " + weak +
                ": the algorithm hmac-md5 is too weak: make a key with tsig-keygen -a hmac-sha256");
  // One byte over the bound, and made of '#' so that the text would otherwise be a mere comment:
  // the size is the one fault.
  const std::string huge = Write("huge.conf", std::string(kLargestOperatorFile + 1, '#'));
  EXPECT_EQ(LoadConfig(huge).problem, "configuration " + huge + ": larger than 1 MiB");
  EXPECT_EQ(LoadConfig(scratch_.path().string()).problem,
            "configuration " + scratch_.path().string() + ": not a regular file");
  // The missing primary and key-file are not what is reported: a fault in a line comes before the
  // check that the settings are complete.
  const std::string bad = Write("bad.conf", "zone = example.org\nport = x\n");
  EXPECT_EQ(LoadConfig(bad).problem,
            "configuration " + bad + ": line 2: port must be a number from 1 to 65535");
}

// A label given by the operator is looked up first, by the whole name. Without one, the name
// itself serves if it is a valid host label, in lower case.
TEST(PublishedNameTest, AHostLabelPublishesUnderItselfAnyOtherNameOnlyUnderItsLabel) {
  DnsPublishing dns;
  dns.zone = "dyn.example.org";
  dns.labels = {{kJapanese, "nihon"}, {"bob", "home"}};
  EXPECT_EQ(PublishedName(dns, "alice"), "alice.dyn.example.org");
  EXPECT_EQ(PublishedName(dns, "Alice-2"), "alice-2.dyn.example.org");
  // "bob" would do as a host label, yet the configured label wins.
  EXPECT_EQ(PublishedName(dns, "bob"), "home.dyn.example.org");
  EXPECT_EQ(PublishedName(dns, kJapanese), "nihon.dyn.example.org");
  EXPECT_EQ(PublishedName(dns, std::string(63, 'a')), std::string(63, 'a') + ".dyn.example.org");
  // The last two lie just past what is accepted: 64 bytes against the 63 above, and a name that
  // merely begins with one that has a label.
  for (const std::string& name : {std::string("a.b"), std::string("a b"), std::string("-a"),
                                  std::string("a_b"), std::string(64, 'a'), kJapanese + "x"}) {
    // No value means the name has nothing to be published under; it is not an error.
    EXPECT_EQ(PublishedName(dns, name), std::nullopt) << name;
  }
}

}  // namespace
}  // namespace tolvane::server
