// tolvane-service as a web server runs it: set and get, hostile queries, secrets, a database
// that fails and concurrent sets.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "server/cgi.h"
#include "server/secret.h"
#include "server/store.h"
#include "tests/support/scratch_dir.h"

namespace tolvane::server {
namespace {

constexpr std::int64_t kNow = 1'800'000'000;  // 2027-01-15T08:00:00Z
// 日本 in code page 932.
const std::string kJapanese = "\x93\xfa\x96\x7b";

class CgiTest : public testing::Test {
 protected:
  CgiReply Ask(const std::optional<std::string>& query, const std::string& from = "127.0.0.1",
               const std::optional<std::string>& method = "GET") {
    return HandleRequest({.method = method, .query = query, .remoteAddress = from}, database_,
                         kNow);
  }
  // Every record as one text, to tell whether a request changed anything.
  std::string Dump() {
    Store store(database_, true);
    std::string text;
    for (const Record& r : store.Records(std::nullopt)) {
      text += r.name + '|' + std::to_string(static_cast<int>(r.family)) + '|' + r.address + '|' +
              std::to_string(r.time) + '\n';
    }
    return text;
  }

  test::ScratchDir scratch_;
  std::string database_ = scratch_ / "records.db";
};

TEST_F(CgiTest, SetRecordsTheCallerAndGetAnswersAddressAndTime) {
  const CgiReply set = Ask("set=alice", "192.0.2.7");
  EXPECT_EQ(set.status, 200);
  EXPECT_EQ(set.body, "OK alice = 192.0.2.7 (IPv4) at 2027-01-15T08:00:00Z\r\n");
  const CgiReply get = Ask("get=alice", "198.51.100.1");
  EXPECT_EQ(get.status, 200);
  EXPECT_EQ(get.body, "192.0.2.7,2027-01-15T08:00:00Z\r\n");
  EXPECT_EQ(get.log, "");
}

TEST_F(CgiTest, AnUnknownNameIs404) {
  const CgiReply get = Ask("get=nobody");
  EXPECT_EQ(get.status, 404);
  EXPECT_EQ(get.body, "no address is recorded under this name\r\n");
}

// However the web server passed the bytes on, the name is the same.
TEST_F(CgiTest, ANameIsTheSameRawOrPercentEncoded) {
  ASSERT_EQ(Ask("set=" + kJapanese).status, 200);
  for (const std::string& form : {kJapanese, std::string("%93%FA%96%7B"), std::string("%93%fa%96{"),
                                  std::string("\x93%FA\x96\x7b")}) {
    EXPECT_EQ(Ask("get=" + form).body, "127.0.0.1,2027-01-15T08:00:00Z\r\n") << form;
  }
  ASSERT_EQ(Ask("set=a%20b%26c%23d%3Fe", "192.0.2.1").status, 200);
  EXPECT_EQ(Ask("get=a b&c#d?e").body, "192.0.2.1,2027-01-15T08:00:00Z\r\n");
  EXPECT_EQ(Dump(), "a b&c#d?e|4|192.0.2.1|1800000000\n" + kJapanese + "|4|127.0.0.1|1800000000\n");
}

// lighttpd and nginx end QUERY_STRING at a '#'; the target the client sent holds it all.
TEST_F(CgiTest, TheQueryIsTakenWholeFromTheRequestUri) {
  const CgiReply set = HandleRequest({.method = "GET",
                                      .query = "set=a",
                                      .remoteAddress = "192.0.2.1",
                                      .requestUri = "/cgi-bin/register.cgi?set=a#b?c",
                                      .scriptName = "/cgi-bin/register.cgi"},
                                     database_, kNow);
  EXPECT_EQ(set.status, 200);
  EXPECT_EQ(Dump(), "a#b?c|4|192.0.2.1|1800000000\n");
}

// A target that is not this program's path was rewritten to it by the server: only the
// query the rewrite made counts, never the one the client added to the target.
TEST_F(CgiTest, ARewrittenRequestIsAnsweredByTheServersQuery) {
  ASSERT_EQ(Ask("set=alice", "192.0.2.7").status, 200);
  ASSERT_EQ(Ask("set=bob", "192.0.2.8").status, 200);
  const std::string before = Dump();
  struct Case {
    std::optional<std::string> requestUri;
    std::optional<std::string> scriptName;
    std::optional<std::string> query;
    int status;
    std::string body;
  };
  const std::string bob = "192.0.2.8,2027-01-15T08:00:00Z\r\n";
  for (const Case& c :
       std::vector<Case>{{"/lookup/bob?set=alice", "/register", "get=bob", 200, bob},
                         {"/register/x?set=alice", "/register", "get=bob", 200, bob},
                         {"/lookup/bob?set=alice", std::nullopt, "get=bob", 200, bob},
                         {"/lookup/bob", "/register", "get=bob", 200, bob},
                         {"/register", "/register", std::nullopt, 400,
                          "no query: ask ?set=NAME or ?get=NAME\r\n"},
                         {"/lookup/bob?set=alice", "/register", std::nullopt, 400,
                          "no query: ask ?set=NAME or ?get=NAME\r\n"}}) {
    const CgiReply reply = HandleRequest({.method = "GET",
                                          .query = c.query,
                                          .remoteAddress = "198.51.100.3",
                                          .requestUri = c.requestUri,
                                          .scriptName = c.scriptName},
                                         database_, kNow);
    EXPECT_EQ(reply.status, c.status) << c.requestUri.value_or("-");
    EXPECT_EQ(reply.body, c.body) << c.requestUri.value_or("-");
  }
  EXPECT_EQ(Dump(), before);
}

// Names are bytes under bound parameters: what reads as SQL or a path is only a name.
TEST_F(CgiTest, NamesThatLookLikeSqlOrPathsAreOnlyNames) {
  const std::vector<std::string> names = {"x'); DROP TABLE records;--", "../../etc/passwd",
                                          "a' OR '1'='1", "/tmp/x", "%2e%2e%2f"};
  for (const std::string& name : names) ASSERT_EQ(Ask("set=" + name).status, 200) << name;
  EXPECT_EQ(Ask("get=a' OR '1'='1").status, 200);
  EXPECT_EQ(Ask("get=a").status, 404);
  EXPECT_EQ(Store(database_, false).Records(std::nullopt).size(), names.size());
  for (const auto& entry : std::filesystem::directory_iterator(scratch_.path())) {
    EXPECT_TRUE(entry.path().filename().string().starts_with("records.db")) << entry.path();
  }
}

TEST_F(CgiTest, EachFamilyKeepsItsOwnAddress) {
  ASSERT_EQ(Ask("set=alice", "192.0.2.7").status, 200);
  // Before a set over IPv6, a get over IPv6 falls back to the IPv4 address.
  EXPECT_EQ(Ask("get=alice", "2001:db8::1").body, "192.0.2.7,2027-01-15T08:00:00Z\r\n");
  const CgiReply set6 = Ask("set=alice", "2001:DB8:0:0::5");
  EXPECT_EQ(set6.body, "OK alice = 2001:db8::5 (IPv6) at 2027-01-15T08:00:00Z\r\n");
  EXPECT_EQ(Ask("get=alice", "2001:db8::1").body, "2001:db8::5,2027-01-15T08:00:00Z\r\n");
  EXPECT_EQ(Ask("get=alice", "203.0.113.9").body, "192.0.2.7,2027-01-15T08:00:00Z\r\n");
  // An IPv4 caller that reached an IPv6 socket is an IPv4 caller.
  ASSERT_EQ(Ask("set=alice", "::ffff:192.0.2.99").status, 200);
  EXPECT_EQ(Dump(), "alice|4|192.0.2.99|1800000000\nalice|6|2001:db8::5|1800000000\n");
  ASSERT_EQ(Ask("set=bob", "2001:db8::7").status, 200);
  EXPECT_EQ(Ask("get=bob", "192.0.2.1").body, "2001:db8::7,2027-01-15T08:00:00Z\r\n");
}

struct Hostile {
  std::string label;
  std::optional<std::string> query;
  std::optional<std::string> method;
  int status;
};

class HostileQueryTest : public CgiTest, public testing::WithParamInterface<Hostile> {};

TEST_P(HostileQueryTest, IsRefusedAndChangesNothing) {
  ASSERT_EQ(Ask("set=alice", "192.0.2.7").status, 200);
  const std::string before = Dump();
  const CgiReply reply = Ask(GetParam().query, "198.51.100.3", GetParam().method);
  EXPECT_EQ(reply.status, GetParam().status) << reply.body;
  // One line, and nothing of the request's bytes beyond it.
  EXPECT_TRUE(reply.body.ends_with("\r\n"));
  EXPECT_EQ(reply.body.find_first_of("\r\n"), reply.body.size() - 2) << reply.body;
  EXPECT_EQ(Dump(), before);
}

const std::string kHuge(1 << 20, 'a');

INSTANTIATE_TEST_SUITE_P(
    Table, HostileQueryTest,
    testing::Values(
        Hostile{"no query", std::nullopt, "GET", 400}, Hostile{"empty query", "", "GET", 400},
        Hostile{"unknown verb", "put=alice", "GET", 400},
        Hostile{"verb in capitals", "SET=alice", "GET", 400},
        Hostile{"no equals", "set", "GET", 400}, Hostile{"empty name", "set=", "GET", 400},
        Hostile{"empty secret", "set=alice:", "GET", 400},
        Hostile{"oversized name", "set=" + std::string(256, 'n'), "GET", 400},
        Hostile{"oversized query", "get=alice&" + kHuge, "GET", 400},
        Hostile{"NUL escaped", "set=al%00ice", "GET", 400},
        Hostile{"NUL raw", std::string("set=al\0ice", 10), "GET", 400},
        Hostile{"line feed", "set=alice%0AX-Injected: 1", "GET", 400},
        Hostile{"carriage return", "set=alice\r", "GET", 400},
        Hostile{"escape byte", "set=\x1b[2J", "GET", 400},
        Hostile{"delete byte", "set=a%7F", "GET", 400},
        Hostile{"control byte in secret", "set=alice:s%09", "GET", 400},
        Hostile{"bad escape", "set=a%zz", "GET", 400},
        Hostile{"short escape", "set=a%4", "GET", 400},
        Hostile{"lone percent", "set=a%", "GET", 400},
        Hostile{"lone lead byte", "set=a\x81", "GET", 400},
        Hostile{"lead byte then space", "set=\x81 a", "GET", 400},
        Hostile{"byte outside the code page", "set=%FF", "GET", 400},
        Hostile{"unassigned double byte", "set=%85%40", "GET", 400},
        Hostile{"POST", "set=alice", "POST", 400}, Hostile{"PUT", "set=alice", "PUT", 400},
        Hostile{"no method", "set=alice", std::nullopt, 400},
        Hostile{"set as HEAD", "set=alice", "HEAD", 405},
        Hostile{"set with its secret as HEAD", "set=alice:s", "HEAD", 405},
        Hostile{"SQL in a get", "get=alice' OR 1=1; --", "GET", 404},
        Hostile{"SQL wildcard", "get=%25", "GET", 404},
        Hostile{"path in a get", "get=../records.db", "GET", 404},
        Hostile{"secret to a name without one", "set=alice:guess", "GET", 403}),
    [](const testing::TestParamInfo<Hostile>& param) {
      std::string name;
      for (const char c : param.param.label)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST_F(CgiTest, ASecretGuardsSetsAndIsStoredHashed) {
  ASSERT_EQ(Ask("set=alice", "192.0.2.7").status, 200);
  {
    Store store(database_, true);
    store.PutSecret("alice", HashSecret("open sesame"));
  }
  const std::string before = Dump();
  EXPECT_EQ(Ask("set=alice", "198.51.100.3").status, 403);
  EXPECT_EQ(Ask("set=alice:open sesamE", "198.51.100.3").status, 403);
  EXPECT_EQ(Ask("set=alice:open", "198.51.100.3").status, 403);
  EXPECT_EQ(Dump(), before);
  EXPECT_EQ(Ask("set=alice:open%20sesame", "198.51.100.3").status, 200);
  // The same name box serves both requests: a get ignores the secret.
  EXPECT_EQ(Ask("get=alice:open sesame").body, "198.51.100.3,2027-01-15T08:00:00Z\r\n");
  EXPECT_EQ(Ask("get=alice").body, "198.51.100.3,2027-01-15T08:00:00Z\r\n");

  // Nowhere in the file does the secret stand in the clear.
  const auto bytes =
      test::FileBytes(database_).value_or("") + test::FileBytes(database_ + "-wal").value_or("");
  EXPECT_EQ(bytes.find("open sesame"), std::string::npos);
  const StoredSecret stored = Store(database_, false).Secret("alice").value();
  EXPECT_EQ(stored.hash.size(), 32u);
  EXPECT_NE(stored.salt, HashSecret("open sesame").salt);
}

// The name ends at the first ':', so a secret may hold ':' of its own.
TEST_F(CgiTest, ASecretHoldingAColonSetsAndIsUsed) {
  Store(database_, true).PutSecret("alice", HashSecret("pa:ss"));
  EXPECT_EQ(Ask("set=alice:pa", "198.51.100.3").status, 403);
  EXPECT_EQ(Ask("set=alice:pa:ss", "198.51.100.3").status, 200);
  EXPECT_EQ(Ask("get=alice").body, "198.51.100.3,2027-01-15T08:00:00Z\r\n");
  EXPECT_EQ(Ask("get=alice:pa").body, "198.51.100.3,2027-01-15T08:00:00Z\r\n");
}

// Another process's write lock, held until the scope ends.
class HeldWriteLock {
 public:
  explicit HeldWriteLock(const std::string& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~HeldWriteLock() {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }
  HeldWriteLock(const HeldWriteLock&) = delete;
  HeldWriteLock& operator=(const HeldWriteLock&) = delete;

 private:
  sqlite3* db_ = nullptr;
};

// A refused secret is answered without the write lock: however many guesses arrive, none
// holds the lock through its hash.
TEST_F(CgiTest, ARefusedSecretNeedsNoWriteLock) {
  ASSERT_EQ(Ask("set=alice", "192.0.2.7").status, 200);
  Store(database_, true).PutSecret("alice", HashSecret("open sesame"));
  const HeldWriteLock writer(database_);
  for (const char* query : {"set=alice:guess", "set=alice", "set=bob:guess"}) {
    const CgiReply reply = Ask(query, "198.51.100.3");
    EXPECT_EQ(reply.status, 403) << query << ": " << reply.body;
  }
}

// Guessers that never stop while the owner sets: the owner's set is recorded.
TEST_F(CgiTest, ASetWithTheSecretIsRecordedThroughAFloodOfWrongOnes) {
  ASSERT_EQ(Ask("set=alice", "192.0.2.7").status, 200);
  Store(database_, true).PutSecret("alice", HashSecret("open sesame"));
  constexpr int kGuessers = 4;
  constexpr int kMostGuesses = 2000;
  std::atomic<bool> done = false;
  std::atomic<int> notRefused = 0;
  // The owner asks once every guesser has been answered at least once.
  std::latch guessing(kGuessers);
  std::vector<std::thread> guessers;
  for (int g = 0; g < kGuessers; ++g) {
    guessers.emplace_back([&] {
      for (int i = 0; i < kMostGuesses && !done; ++i) {
        if (Ask("set=alice:guess" + std::to_string(i), "203.0.113.66").status != 403) ++notRefused;
        if (i == 0) guessing.count_down();
      }
    });
  }
  guessing.wait();
  const CgiReply owner = Ask("set=alice:open%20sesame", "198.51.100.3");
  done = true;
  for (std::thread& guesser : guessers) guesser.join();
  EXPECT_EQ(owner.status, 200) << owner.body << owner.log;
  EXPECT_EQ(notRefused, 0);
  EXPECT_EQ(Dump(), "alice|4|198.51.100.3|1800000000\n");
}

TEST_F(CgiTest, ADatabaseThatCannotBeUsedIsA500ThatSaysWhy) {
  const std::string notADatabase = scratch_ / "garbage.db";
  test::WriteFileBytes(notADatabase, std::string(4096, 'x'));
  // A folder, a file that is no database, and a folder that does not exist: none opens or
  // takes a write, whoever runs the test (root reads and writes any file).
  for (const std::string& path :
       {scratch_.path().string(), notADatabase, scratch_ / "missing/records.db"}) {
    for (const char* query : {"set=alice", "get=alice"}) {
      const CgiReply reply = HandleRequest(
          {.method = "GET", .query = query, .remoteAddress = "127.0.0.1"}, path, kNow);
      EXPECT_EQ(reply.status, 500) << path;
      EXPECT_EQ(reply.body, "the service cannot use its database; nothing was recorded\r\n");
      EXPECT_TRUE(reply.log.starts_with("database " + path + ": ")) << reply.log;
      EXPECT_EQ(reply.log.find('\n'), std::string::npos);
    }
  }
}

TEST_F(CgiTest, NoCallerAddressIsA500) {
  for (const std::optional<std::string>& from :
       {std::optional<std::string>(), std::optional<std::string>("localhost"),
        std::optional<std::string>("")}) {
    const CgiReply reply = HandleRequest(
        {.method = "GET", .query = "set=alice", .remoteAddress = from}, database_, kNow);
    EXPECT_EQ(reply.status, 500);
    EXPECT_FALSE(reply.log.empty());
  }
}

// The forwarding headers count only from a proxy the operator trusts; the chain's own rules
// are held by the caller's tests.
TEST_F(CgiTest, ATrustedProxyForwardsItsCaller) {
  ServiceConfig config;
  config.trustedProxies = {*ParsePrefix("192.0.2.10")};
  const auto set = [&](const std::string& name, const std::string& from) {
    return HandleRequest({.method = "GET",
                          .query = "set=" + name,
                          .remoteAddress = from,
                          .forwardedFor = "203.0.113.9"},
                         database_, kNow, config);
  };
  EXPECT_EQ(set("a", "192.0.2.10").body, "OK a = 203.0.113.9 (IPv4) at 2027-01-15T08:00:00Z\r\n");
  EXPECT_EQ(set("b", "192.0.2.11").body, "OK b = 192.0.2.11 (IPv4) at 2027-01-15T08:00:00Z\r\n");
  // Without the setting no peer is trusted.
  EXPECT_EQ(HandleRequest({.method = "GET",
                           .query = "set=c",
                           .remoteAddress = "192.0.2.10",
                           .forwardedFor = "203.0.113.9"},
                          database_, kNow)
                .body,
            "OK c = 192.0.2.10 (IPv4) at 2027-01-15T08:00:00Z\r\n");
  const CgiReply unknown = HandleRequest(
      {.method = "GET", .query = "set=d", .remoteAddress = "192.0.2.10", .forwardedFor = "unknown"},
      database_, kNow, config);
  EXPECT_EQ(unknown.status, 400);
  EXPECT_EQ(unknown.body, "a trusted proxy forwarded a caller that is no address\r\n");
  EXPECT_EQ(Dump(),
            "a|4|203.0.113.9|1800000000\nb|4|192.0.2.11|1800000000\nc|4|192.0.2.10|1800000000\n");
}

// A name with no DNS label is recorded and says so; no DNS server is asked.
TEST_F(CgiTest, ASetOfANameWithoutALabelIsRecordedUnpublished) {
  ServiceConfig config;
  config.dns = ParseConfig("zone = example.test\nprimary = 127.0.0.1\nkey-file = /k\n").config.dns;
  const CgiReply reply =
      HandleRequest({.method = "GET", .query = "set=" + kJapanese, .remoteAddress = "192.0.2.7"},
                    database_, kNow, config);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, "OK " + kJapanese +
                            " = 192.0.2.7 (IPv4) at 2027-01-15T08:00:00Z; not published: the name "
                            "has no DNS label\r\n");
  EXPECT_EQ(reply.log, "");
  EXPECT_EQ(Dump(), kJapanese + "|4|192.0.2.7|1800000000\n");
}

TEST(ConfigurationFailureTest, IsA500WithTheProblemInTheLog) {
  const CgiReply reply = ConfigurationFailure("configuration /x: line 1: unknown setting y");
  EXPECT_EQ(reply.status, 500);
  EXPECT_EQ(reply.body, "the service's configuration cannot be used; nothing was recorded\r\n");
  EXPECT_EQ(reply.log, "configuration /x: line 1: unknown setting y");
}

// Writers on their own connections, as concurrent CGI processes are: none is lost, from the
// first requests on a new database on.
TEST_F(CgiTest, ConcurrentSetsAreAllRecorded) {
  constexpr int kThreads = 8;
  constexpr int kEach = 25;
  std::vector<std::thread> threads;
  std::vector<int> failures(kThreads, 0);
  std::latch start(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < kEach; ++i) {
        const std::string from = "10.0." + std::to_string(t) + "." + std::to_string(i);
        const CgiReply reply = HandleRequest({.method = "GET",
                                              .query = "set=n" + std::to_string(t * kEach + i),
                                              .remoteAddress = from},
                                             database_, kNow);
        if (reply.status != 200) ++failures[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
  EXPECT_EQ(Store(database_, false).Records(std::nullopt).size(), size_t{kThreads * kEach});
}

// A HEAD of a get is answered as the get, its body left out by the response.
TEST_F(CgiTest, AHeadOfAGetAnswersAsTheGet) {
  ASSERT_EQ(Ask("set=alice", "192.0.2.7").status, 200);
  const CgiReply head = Ask("get=alice", "127.0.0.1", "HEAD");
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.body, Ask("get=alice").body);
  EXPECT_EQ(Ask("get=bob", "127.0.0.1", "HEAD").status, 404);
}

TEST(ResponseTextTest, ARefusedHeadNamesTheMethodThatIsAnswered) {
  const std::string text = ResponseText({.status = 405, .body = "no\r\n", .log = ""}, true);
  EXPECT_EQ(text,
            "Status: 405 Method Not Allowed\r\nContent-Type: text/plain; charset=Shift_JIS\r\n"
            "Content-Length: 4\r\nCache-Control: no-store\r\nAllow: GET\r\n\r\n");
}

// Each request opens the database afresh and reads its whole log, so the log must stay short
// however many sets come: without a truncating checkpoint it grew by a page with every set.
TEST_F(CgiTest, TheLogStaysShortAfterManySets) {
  constexpr int kSets = 400;
  for (int i = 0; i < kSets; ++i) {
    ASSERT_EQ(Ask("set=n" + std::to_string(i),
                  "10.1." + std::to_string(i / 256) + "." + std::to_string(i % 256))
                  .status,
              200);
    ASSERT_EQ(Ask("get=n" + std::to_string(i / 2)).status, 200);
  }
  // 64 pages of 4 KiB and their frame heads, and the pages of one more set.
  EXPECT_LT(std::filesystem::file_size(database_ + "-wal"), 300'000u);
  EXPECT_EQ(Store(database_, false).Records(std::nullopt).size(), size_t{kSets});
  EXPECT_EQ(Ask("get=n399").body, "10.1.1.143,2027-01-15T08:00:00Z\r\n");
}

TEST(ResponseTextTest, CarriesTheStatusAndLeavesTheBodyOutOfAHead) {
  const CgiReply reply{.status = 404, .body = "no\r\n", .log = ""};
  const std::string head =
      "Status: 404 Not Found\r\nContent-Type: text/plain; charset=Shift_JIS\r\n"
      "Content-Length: 4\r\nCache-Control: no-store\r\n\r\n";
  EXPECT_EQ(ResponseText(reply, false), head + "no\r\n");
  EXPECT_EQ(ResponseText(reply, true), head);
}

}  // namespace
}  // namespace tolvane::server
