// tolvane-service's administration commands, their output and their misuse.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "server/admin.h"
#include "server/cgi.h"
#include "server/store.h"
#include "tests/support/scratch_dir.h"

namespace tolvane::server {
namespace {

// Records are made through the request handler and then looked at through the commands. Both work
// on one database file, so a test sees what the service would have stored. Each test has a fresh
// directory and thus starts without a database.
class AdminTest : public testing::Test {
 protected:
  struct Outcome {
    int code;
    std::string out;
    std::string err;
  };
  // Streams in memory stand for the three standard ones, and the terminal flag is passed in, so a
  // test can act as a terminal without having one.
  Outcome Run(std::vector<std::string> args, const std::string& input = "",
              bool inputIsTerminal = false) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int code =
        RunAdmin(args, {.database = database_, .inputIsTerminal = inputIsTerminal}, in, out, err);
    return {code, out.str(), err.str()};
  }
  // Stores a record as a web request would and returns the HTTP status. The time is fixed at
  // 1,800,000,000 seconds, which is the 2027-01-15T08:00:00Z seen in the listings. The family
  // follows from the sender's address.
  int Set(const std::string& query, const std::string& from = "192.0.2.7") {
    return HandleRequest({.method = "GET", .query = query, .remoteAddress = from}, database_,
                         1'800'000'000)
        .status;
  }

  // Declared before the path that is made from it, since members are initialised in this order.
  test::ScratchDir scratch_;
  // Only a path: the file does not exist until a request or a command creates it.
  std::string database_ = scratch_ / "records.db";
};

TEST_F(AdminTest, ListsShowsAndRemovesNamesInUtf8) {
  ASSERT_EQ(Set("set=alice"), 200);
  // The same name from an IPv6 address adds a second record and does not replace the IPv4 one.
  ASSERT_EQ(Set("set=alice", "2001:db8::1"), 200);
  ASSERT_EQ(Set("set=%93%fa%96%7b"), 200);  // 日本
  Outcome list = Run({"list"});
  EXPECT_EQ(list.code, 0) << list.err;
  EXPECT_EQ(list.out,
            "alice\tIPv4\t192.0.2.7\t2027-01-15T08:00:00Z\t-\n"
            "alice\tIPv6\t2001:db8::1\t2027-01-15T08:00:00Z\t-\n"
            "日本\tIPv4\t192.0.2.7\t2027-01-15T08:00:00Z\t-\n");
  // The name is given in UTF-8 here but was sent as CP932 bytes, so the two forms must meet in the
  // same record.
  EXPECT_EQ(Run({"show", "日本"}).out, "日本\tIPv4\t192.0.2.7\t2027-01-15T08:00:00Z\t-\n");
  // One removal takes the records of both families, which is why the name is then not found at
  // all.
  EXPECT_EQ(Run({"remove", "alice"}).code, 0);
  EXPECT_EQ(Run({"show", "alice"}).code, kExitNotFound);
  EXPECT_EQ(Run({"remove", "alice"}).code, kExitNotFound);
  // The option comes before the command. It names the same file as the default here, so the list
  // is the same.
  EXPECT_EQ(Run({"--db", database_, "list"}).out,
            "日本\tIPv4\t192.0.2.7\t2027-01-15T08:00:00Z\t-\n");
}

TEST_F(AdminTest, ASecretIsReadFromStandardInputAndCanBeCleared) {
  ASSERT_EQ(Set("set=alice"), 200);
  // The line break ends the input and is not part of the secret, as the later request with
  // pass-word alone shows.
  Outcome secret = Run({"secret", "alice"}, "pass-word\n");
  ASSERT_EQ(secret.code, 0) << secret.err;
  // The last column says only that there is a secret and never shows its text.
  EXPECT_EQ(Run({"show", "alice"}).out, "alice\tIPv4\t192.0.2.7\t2027-01-15T08:00:00Z\tsecret\n");
  EXPECT_EQ(Set("set=alice"), 403);
  EXPECT_EQ(Set("set=alice:pass-word"), 200);
  // A secret set before the name's first record makes the database and is listed.
  EXPECT_EQ(Run({"secret", "bob"}, "x\r\n").code, 0);
  // A name with a secret and no record gets one line, with a dash for each of the family, address
  // and time.
  EXPECT_EQ(Run({"list"}).out,
            "alice\tIPv4\t192.0.2.7\t2027-01-15T08:00:00Z\tsecret\nbob\t-\t-\t-\tsecret\n");
  // The secret was typed as x with CR and LF after it, so this passes only if both were dropped.
  EXPECT_EQ(Set("set=bob:x"), 200);
  EXPECT_EQ(Run({"secret", "--clear", "alice"}).code, 0);
  EXPECT_EQ(Set("set=alice"), 200);
  // The name still has its record, so not found refers here to the secret.
  EXPECT_EQ(Run({"secret", "--clear", "alice"}).code, kExitNotFound);
}

TEST_F(AdminTest, AFreshDatabaseIsMadeOnlyForASecret) {
  const Outcome list = Run({"list"});
  // A missing database is an error and not an empty list, so a mistyped path is noticed.
  EXPECT_EQ(list.code, kExitDatabase);
  EXPECT_TRUE(list.err.starts_with("tolvane-service: database " + database_ + ": ")) << list.err;
  // Reading must not leave an empty file behind, or the next list would succeed.
  EXPECT_FALSE(std::filesystem::exists(database_));
}

// The arguments, what is on standard input, and the exit code that tells the kinds of misuse
// apart.
struct Misuse {
  std::vector<std::string> args;
  std::string input;
  int code;
};

class AdminMisuseTest : public AdminTest, public testing::WithParamInterface<Misuse> {};

TEST_P(AdminMisuseTest, SaysWhyOnStderrWithItsCode) {
  // The database must exist first; without it a row meant to give another code could end in the
  // database error.
  ASSERT_EQ(Set("set=alice"), 200);
  const Outcome outcome = Run(GetParam().args, GetParam().input);
  EXPECT_EQ(outcome.code, GetParam().code);
  EXPECT_EQ(outcome.out, "");
  EXPECT_TRUE(outcome.err.starts_with("tolvane-service: ")) << outcome.err;
  // A refused command changes nothing: alice keeps her record and still has no secret.
  EXPECT_EQ(Run({"list"}).out, "alice\tIPv4\t192.0.2.7\t2027-01-15T08:00:00Z\t-\n");
}

// A secret that reaches the service through every web server, as the client sends it raw:
// it opens the name through the request handler.
TEST_F(AdminTest, ASecretThatTravelsIsTakenAndOpensTheName) {
  ASSERT_EQ(Set("set=alice"), 200);
  // The first pair holds characters with a meaning in a query, such as &, =, + and a second colon.
  // They must arrive as they are: the secret starts after the first colon and runs to the end,
  // with + not turned into a space. The second pair is typed in UTF-8 but sent as CP932 bytes.
  const std::vector<std::pair<std::string, std::string>> typedAndSent = {
      {"Az09-._~!$&'()*+,;=:@/?", "Az09-._~!$&'()*+,;=:@/?"},
      {"日本語x", "\x93\xfa\x96\x7b\x8c\xeax"}};
  for (const auto& [typed, sent] : typedAndSent) {
    // Each round replaces the secret of the round before.
    const Outcome taken = Run({"secret", "alice"}, typed + "\n");
    ASSERT_EQ(taken.code, 0) << typed << ": " << taken.err;
    EXPECT_EQ(Set("set=alice:" + sent, "192.0.2.9"), 200) << typed;
  }
}

// On a terminal no secret is typed in: one is made, shown once, and opens the name.
TEST_F(AdminTest, ASecretIsMadeWhenNoneIsGivenOnATerminal) {
  ASSERT_EQ(Set("set=alice"), 200);
  // The input is empty as in one of the misuse rows, which gives bad data; the terminal flag alone
  // makes the difference.
  const Outcome made = Run({"secret", "alice"}, "", true);
  ASSERT_EQ(made.code, 0) << made.err;
  const std::string lead = "the secret of alice (shown only now): ";
  ASSERT_TRUE(made.out.starts_with(lead)) << made.out;
  // The secret lies between the lead and the first line break, so its length is the position of
  // that break less the length of the lead.
  const std::string secret = made.out.substr(lead.size(), made.out.find('\n') - lead.size());
  EXPECT_EQ(secret.size(), 24u);
  // Letters and digits alone need no escaping in a URL, so the secret can be sent as it is shown.
  EXPECT_EQ(
      secret.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
      std::string::npos);
  EXPECT_EQ(made.out,
            lead + secret + "\na ?set= of this name now needs it: alice:" + secret + "\n");
  EXPECT_EQ(Set("set=alice", "192.0.2.9"), 403);
  EXPECT_EQ(Set("set=alice:" + secret, "192.0.2.9"), 200);
  // Made again, it is another one.
  EXPECT_NE(Run({"secret", "alice"}, "", true).out, made.out);
  // The second run replaced the secret, so the one shown first no longer opens the name.
  EXPECT_EQ(Set("set=alice:" + secret, "192.0.2.9"), 403);
}

// Wrong commands, options or counts of arguments are usage errors; a name or secret that cannot be
// used is bad data. A colon is refused in a name because it separates the name from the secret,
// \xff is not UTF-8, and the emoji has no form in CP932. A secret may not be empty, whether the
// input has no line or a blank one, nor hold blanks, tabs or characters such as # and %. The
// option --clear belongs to the secret command alone.
INSTANTIATE_TEST_SUITE_P(
    Table, AdminMisuseTest,
    testing::Values(Misuse{{}, "", kExitUsage}, Misuse{{"frobnicate"}, "", kExitUsage},
                    Misuse{{"publish"}, "", kExitUsage}, Misuse{{"--config"}, "", kExitUsage},
                    Misuse{{"show"}, "", kExitUsage}, Misuse{{"list", "x"}, "", kExitUsage},
                    Misuse{{"--db"}, "", kExitUsage}, Misuse{{"--nope", "list"}, "", kExitUsage},
                    Misuse{{"show", "--clear", "alice"}, "", kExitUsage},
                    Misuse{{"show", "a:b"}, "", kExitBadData},
                    Misuse{{"show", "\xff"}, "", kExitBadData},
                    Misuse{{"show", "😀"}, "", kExitBadData},
                    Misuse{{"remove", std::string(256, 'n')}, "", kExitBadData},
                    Misuse{{"secret", "alice"}, "", kExitBadData},
                    Misuse{{"secret", "alice"}, "\n", kExitBadData},
                    Misuse{{"secret", "alice"}, "a\tb\n", kExitBadData},
                    Misuse{{"secret", "alice"}, "long random words\n", kExitBadData},
                    Misuse{{"secret", "alice"}, "a#b\n", kExitBadData},
                    Misuse{{"secret", "alice"}, "100%\n", kExitBadData},
                    Misuse{{"secret", "alice"}, "a\"b\n", kExitBadData},
                    Misuse{{"secret", "alice"}, "a<b>\n", kExitBadData},
                    Misuse{{"show", "nobody"}, "", kExitNotFound},
                    Misuse{{"--db", "/nonexistent/records.db", "list"}, "", kExitDatabase}));

// Publishing itself is held by the system tests against real DNS servers; here what needs
// none: the column that list adds, and a configuration that is missing or cannot be used.
TEST_F(AdminTest, WithPublishingConfiguredListSaysWhatWasPublished) {
  ASSERT_EQ(Set("set=alice"), 200);
  ASSERT_EQ(Run({"secret", "bob"}, "x\n").code, 0);
  const std::string key = scratch_ / "update.key";
  test::WriteFileBytes(key, "key \"k\" { algorithm hmac-sha256; secret \"YWJjZA==\"; };\n");
  std::filesystem::permissions(key, std::filesystem::perms::owner_read);
  const std::string config = scratch_ / "service.conf";
  test::WriteFileBytes(config,
                       "zone = example.test\nprimary = 127.0.0.1\nkey-file = " + key + "\n");
  {
    // The inner block closes this store before the command opens the same file.
    Store store(database_, false);
    store.PutPublication({.name = "alice",
                          .family = Family::IPv4,
                          .publishedName = "alice.example.test",
                          .address = "192.0.2.6",
                          .time = 1'800'000'000,
                          .failure = "NOTAUTH"});
  }
  const Outcome list = Run({"--config", config, "list"});
  EXPECT_EQ(list.code, 0) << list.err;
  // The configuration adds a sixth column. Bob has nothing published, so his holds a dash.
  EXPECT_EQ(list.out,
            "alice\tIPv4\t192.0.2.7\t2027-01-15T08:00:00Z\t-\tfailed alice.example.test "
            "192.0.2.6 2027-01-15T08:00:00Z: NOTAUTH\n"
            "bob\t-\t-\t-\tsecret\t-\n");
  // Without the configuration, list is as it always was.
  EXPECT_EQ(Run({"list"}).out,
            "alice\tIPv4\t192.0.2.7\t2027-01-15T08:00:00Z\t-\nbob\t-\t-\t-\tsecret\n");
}

TEST_F(AdminTest, PublishNeedsAConfigurationThatCanBeUsed) {
  ASSERT_EQ(Set("set=alice"), 200);
  Outcome publish = Run({"publish", "alice"});
  EXPECT_EQ(publish.code, kExitConfig);
  EXPECT_EQ(publish.err,
            "tolvane-service: no configuration names a zone to publish in (--config or "
            "TOLVANE_SERVICE_CONFIG)\n");
  const std::string config = scratch_ / "service.conf";
  test::WriteFileBytes(config, "zone = example.test\n");
  // Even show, which changes nothing, stops at a configuration that cannot be used and does not
  // quietly ignore it.
  for (const char* command : {"publish", "remove", "show"}) {
    const Outcome outcome = Run({"--config", config, command, "alice"});
    EXPECT_EQ(outcome.code, kExitConfig) << command;
    // The key file is missing too, but the message names just the first lack, the primary.
    EXPECT_EQ(outcome.err, "tolvane-service: configuration " + config +
                               ": publishing needs zone, primary and key-file: no primary\n");
  }
  // Nothing was removed.
  EXPECT_EQ(Run({"show", "alice"}).code, 0);
}

TEST_F(AdminTest, HelpAndVersionGoToStdout) {
  // No database exists in this test, so an exit code of 0 shows that help does not need one.
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_TRUE(help.out.starts_with("usage: tolvane-service")) << help.out;
  EXPECT_NE(help.out.find("TOLVANE_SERVICE_DB"), std::string::npos);
  EXPECT_NE(help.out.find(kDefaultDatabase), std::string::npos);
  // The version is a string literal from the build, joined to its neighbours at compile time.
  EXPECT_EQ(Run({"--version"}).out, "tolvane-service " TOLVANE_VERSION "\n");
}

}  // namespace
}  // namespace tolvane::server
