#include "cli/cli.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <stop_token>
#include <thread>

#include "platform/rtl/blocking_wait.h"
#include "tests/support/loopback_server.h"
#include "tests/support/scratch_dir.h"

namespace tolvane::cli {
namespace {

using test::LoopbackServer;
using test::WriteFileBytes;

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

// A settings file that does not exist unless a test writes it.
const std::string kSettingsFile = "/nonexistent/tolvane.ini";

// The minute timer of a periodic run, ticking at once a given number of times.
class CountedTicker : public Ticker {
 public:
  explicit CountedTicker(int ticks) : ticks_(ticks) {}
  bool WaitForTick() override { return ticks_-- > 0; }

 private:
  int ticks_;
};

CliRun RunWith(const std::vector<std::string>& args,
               const std::string& settingsFile = kSettingsFile, int ticks = 0) {
  TBlockingWait wait;
  std::ostringstream out, err;
  CliContext context{.out = out,
                     .err = err,
                     .wait = wait,
                     .settingsFile = settingsFile,
                     .makeTicker = [ticks] { return std::make_unique<CountedTicker>(ticks); },
                     .clock = [] { return TDateTime{2026, 12, 15, 9, 5, 7}; }};
  const int status = RunCli(args, context);
  return {status, out.str(), err.str()};
}

struct AnsweredCase {
  const char* title;
  std::vector<std::string> args;  // after --url URL
  std::string response;
  int status;
  std::string out;
  std::string errPart;
};

void PrintTo(const AnsweredCase& c, std::ostream* os) { *os << c.title; }

class CliAnsweredTest : public testing::TestWithParam<AnsweredCase> {};

TEST_P(CliAnsweredTest, PrintsWhatTheWindowWouldShow) {
  const AnsweredCase& c = GetParam();
  LoopbackServer server(LoopbackServer::Respond(c.response));
  std::vector<std::string> args = {c.args[0], "--url", server.BaseUrl() + "/cgi-bin/reg.cgi"};
  args.insert(args.end(), c.args.begin() + 1, c.args.end());
  const CliRun run = RunWith(args);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, c.out);
  EXPECT_NE(run.err.find(c.errPart), std::string::npos) << run.err;
  if (c.errPart.empty()) {
    EXPECT_EQ(run.err, "");
  }
}

const std::string kOk = "HTTP/1.0 200 OK\r\n\r\n";

INSTANTIATE_TEST_SUITE_P(
    Replies, CliAnsweredTest,
    testing::Values(
        AnsweredCase{"SetShowsTheReply", {"set", "--name", "alice"}, kOk + "OK", 0, "OK\n", ""},
        AnsweredCase{"GetShowsTheAddress",
                     {"get", "--name", "alice"},
                     kOk + "203.0.113.7,abc\r\n",
                     0,
                     "203.0.113.7\n",
                     ""},
        AnsweredCase{"GetWithReplyShowsTheReply",
                     {"get", "--name=alice", "--reply"},
                     kOk + "203.0.113.7,abc",
                     0,
                     "203.0.113.7,abc\n",
                     ""},
        AnsweredCase{"GetOfOneFieldPrintsAnEmptyLine",
                     {"get", "--name", "alice"},
                     kOk + "203.0.113.7",
                     0,
                     "\n",
                     ""},
        AnsweredCase{"JapaneseReplyComesOutInUtf8",
                     {"set", "--name", "alice"},
                     kOk + "\x93\x6f\x98\x5e",  // 登録 in code page 932
                     0,
                     "登録\n",
                     ""},
        AnsweredCase{"FailureStatusNamesIt",
                     {"get", "--name", "alice"},
                     "HTTP/1.0 404 Not Found\r\n\r\nmissing",
                     1,
                     "",
                     "404"},
        AnsweredCase{"ClosedWithoutAReplyIsANetworkError",
                     {"get", "--name", "alice"},
                     "",
                     kExitTransportError,
                     "",
                     "NG:ネットワークへの接続状況を確認してください\n"},
        AnsweredCase{"ReplyThatIsNotHttpIsANetworkError",
                     {"set", "--name", "alice"},
                     "HTTP/1.0 -200\r\n\r\nOK",
                     kExitTransportError,
                     "",
                     "NG:ネットワークへの接続状況を確認してください\n"}),
    [](const auto& param) { return std::string(param.param.title); });

TEST(CliTest, SendsTheNameAsCodePage932Bytes) {
  LoopbackServer server(LoopbackServer::Respond(kOk + "OK"));
  const CliRun run = RunWith({"set", "--url", server.BaseUrl() + "/r.cgi", "--name", "ユーザー名"});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(server.RequestHeads().size(), 1u);
  EXPECT_TRUE(server.RequestHeads()[0].starts_with(
      "GET /r.cgi?set=\x83\x86\x81\x5B\x83\x55\x81\x5B\x96\xBC HTTP/1.0\r\n"))
      << server.RequestHeads()[0];
}

TEST(CliTest, TransportErrorPrintsTheNetworkText) {
  const CliRun run = RunWith({"get", "--url", "https://127.0.0.1/", "--name", "alice"});
  EXPECT_EQ(run.status, kExitTransportError);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "NG:ネットワークへの接続状況を確認してください\n");
}

struct UsageCase {
  const char* title;
  std::vector<std::string> args;
  std::string err;
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.title; }

class CliUsageTest : public testing::TestWithParam<UsageCase> {};

TEST_P(CliUsageTest, SendsNothing) {
  LoopbackServer server(LoopbackServer::Respond(kOk));
  std::vector<std::string> args = GetParam().args;
  for (std::string& arg : args)
    if (arg == "URL") arg = server.BaseUrl() + "/";
  const CliRun run = RunWith(args);
  EXPECT_EQ(run.status, kExitUsage);
  EXPECT_EQ(run.out, "");
  if (!GetParam().err.empty()) {
    EXPECT_EQ(run.err, GetParam().err);
  }
  EXPECT_TRUE(server.RequestHeads().empty());
}

INSTANTIATE_TEST_SUITE_P(
    BadUsage, CliUsageTest,
    testing::Values(
        UsageCase{"NoUrl", {"set", "--name", "alice"}, "URLが指定されていません\n"},
        UsageCase{"EmptyUrl", {"get", "--url", "", "--name", "a"}, "URLが指定されていません\n"},
        UsageCase{"NoName", {"get", "--url", "URL"}, "ユーザー名が指定されていません\n"},
        UsageCase{"NeitherGivenNamesTheUrl", {"get"}, "URLが指定されていません\n"},
        UsageCase{"NameOutsideCodePage932", {"set", "--url", "URL", "--name", "a😀"}, ""},
        UsageCase{"NoCommand", {}, ""}, UsageCase{"UnknownCommand", {"put"}, ""},
        UsageCase{"ReplyOnSet", {"set", "--url", "URL", "--name", "a", "--reply"}, ""},
        UsageCase{"UnknownOption", {"get", "--url", "URL", "--nam", "a"}, ""},
        UsageCase{"OptionWithoutValue", {"get", "--url", "URL", "--name"}, ""}),
    [](const auto& param) { return std::string(param.param.title); });

// Settings files in a folder of their own, removed afterwards.
class CliSettingsTest : public testing::Test {
 protected:
  std::string Write(const char* name, const std::string& bytes) {
    WriteFileBytes(folder_ / name, bytes);
    return folder_ / name;
  }

  test::ScratchDir folder_;
  LoopbackServer server_{LoopbackServer::Respond(kOk + "203.0.113.7,x")};
};

TEST_F(CliSettingsTest, TakesWhatTheCommandLineLeavesOutFromTheWindowsSettings) {
  const std::string own = Write("tolvane.ini", "[System]\r\nCheckURL=" + server_.BaseUrl() +
                                                   "/own.cgi\r\nUsername=\x83\x86\x81\x5B\r\n");
  const CliRun run = RunWith({"get"}, own);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "203.0.113.7\n");
  const CliRun named = RunWith({"set", "--name", "bob"}, own);
  EXPECT_EQ(named.status, 0) << named.err;
  const auto heads = server_.RequestHeads();
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_TRUE(heads[0].starts_with("GET /own.cgi?get=\x83\x86\x81\x5B HTTP/1.0")) << heads[0];
  EXPECT_TRUE(heads[1].starts_with("GET /own.cgi?set=bob HTTP/1.0")) << heads[1];
}

TEST_F(CliSettingsTest, ConfigNamesAnotherFile) {
  const std::string own = Write("tolvane.ini", "[System]\r\nCheckURL=http://own.invalid/\r\n");
  const std::string other =
      Write("other.ini", "[System]\r\nCheckURL=" + server_.BaseUrl() + "/other.cgi\r\n");
  const CliRun run = RunWith({"set", "--config", other, "--name", "alice"}, own);
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(server_.RequestHeads().size(), 1u);
  EXPECT_TRUE(server_.RequestHeads()[0].starts_with("GET /other.cgi?set=alice "));
}

TEST_F(CliSettingsTest, AFileWithoutTheValuesIsMissingInput) {
  const std::string own = Write("tolvane.ini", "[System]\r\nUsername=alice\r\n");
  const CliRun run = RunWith({"get"}, own);
  EXPECT_EQ(run.status, kExitUsage);
  EXPECT_EQ(run.err, "URLが指定されていません\n");
  EXPECT_TRUE(server_.RequestHeads().empty());
}

struct PeriodicCase {
  const char* title;
  const char* interval;  // the /I switch
  int ticks;
  std::size_t pairs;  // sent at once, then on the due ticks
};

void PrintTo(const PeriodicCase& c, std::ostream* os) { *os << c.title; }

class PeriodicRunTest : public CliSettingsTest, public testing::WithParamInterface<PeriodicCase> {};

TEST_P(PeriodicRunTest, SendsThePairAtOnceAndOnEveryDueTick) {
  const PeriodicCase& c = GetParam();
  const CliRun run = RunWith(
      {"run", std::string("/I") + c.interval, "/Nalice", "/U" + server_.BaseUrl() + "/r.cgi"},
      kSettingsFile, c.ticks);
  EXPECT_EQ(run.status, 0) << run.err;
  const auto heads = server_.RequestHeads();
  ASSERT_EQ(heads.size(), 2 * c.pairs);
  for (std::size_t i = 0; i < heads.size(); ++i) {
    EXPECT_TRUE(
        heads[i].starts_with(i % 2 == 0 ? "GET /r.cgi?set=alice " : "GET /r.cgi?get=alice "));
  }
  std::string lines;
  for (std::size_t i = 0; i < c.pairs; ++i) {
    lines += "最終更新 2026年12月15日 09時05分07秒\t203.0.113.7,x\t203.0.113.7\n";
  }
  EXPECT_EQ(run.out, lines);
}

INSTANTIATE_TEST_SUITE_P(Intervals, PeriodicRunTest,
                         testing::Values(PeriodicCase{"EveryMinute", "1", 3, 4},
                                         PeriodicCase{"EveryOtherMinute", "2", 5, 3},
                                         PeriodicCase{"ZeroMeansEveryTick", "0", 2, 3},
                                         PeriodicCase{"NegativeMeansEveryTick", "-3", 2, 3},
                                         PeriodicCase{"Hexadecimal", "$03", 6, 3},
                                         PeriodicCase{"NotYetDue", "05", 4, 1}),
                         [](const auto& param) { return std::string(param.param.title); });

// Ticks at once until the run is asked to stop, as every ticker must obey the stop.
class StoppableTicker : public Ticker {
 public:
  explicit StoppableTicker(std::stop_token stop) : stop_(std::move(stop)) {}
  bool WaitForTick() override { return !stop_.stop_requested(); }

 private:
  std::stop_token stop_;
};

TEST(CliTest, AStopEndsThePeriodicRunInTheMiddleOfARequest) {
  LoopbackServer server([](LoopbackServer::Connection& c) { c.WaitForClientClose(); });
  std::stop_source stop;
  TBlockingWait wait(stop.get_token());
  std::ostringstream out, err;
  CliContext context{
      .out = out, .err = err, .wait = wait, .settingsFile = kSettingsFile, .makeTicker = [&stop] {
        return std::make_unique<StoppableTicker>(stop.get_token());
      }};
  std::thread stopper([&] {
    if (server.WaitForRequests(1, std::chrono::seconds(10))) stop.request_stop();
  });
  const int status = RunCli({"run", "/Nalice", "/U" + server.BaseUrl() + "/r.cgi"}, context);
  stopper.join();
  EXPECT_EQ(status, kExitSuccess) << err.str();
  // The pair cut short shows no line, and its get is not sent.
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(server.RequestHeads().size(), 1u);
}

TEST_F(CliSettingsTest, PeriodicRunTakesTheWindowsSettings) {
  const std::string own =
      Write("tolvane.ini", "[System]\r\nCheckURL=" + server_.BaseUrl() +
                               "/own.cgi\r\nUsername=bob\r\n[Timer]\r\nInterval=2\r\n");
  const CliRun run = RunWith({"run"}, own, 2);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(server_.RequestHeads().size(), 4u);
}

TEST_F(CliSettingsTest, PeriodicRunReportsMissingAndBadValues) {
  const std::string url = "/U" + server_.BaseUrl() + "/r.cgi";
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"run", "/Nalice"}, "URLが指定されていません\n"},
      {{"run", url}, "ユーザー名が指定されていません\n"},
      {{"run", url, "/Nalice", "/I6O"}, "間隔が異常です\n"},
      {{"run", url, "/Nalice", "--confg", "x.ini"}, ""},
  };
  for (const auto& [args, message] : cases) {
    const CliRun run = RunWith(args, kSettingsFile, 3);
    EXPECT_EQ(run.status, kExitUsage);
    if (!message.empty()) {
      EXPECT_EQ(run.err, message);
    }
    EXPECT_EQ(run.out, "");
  }
  EXPECT_TRUE(server_.RequestHeads().empty());
}

TEST_F(CliSettingsTest, PeriodicRunKeepsEachRunOnOneLine) {
  const std::pair<std::string, std::string> replies[] = {
      {"\r\n1.2.3.4,x\r\nmore\r\n", "1.2.3.4,x  more\t"},
      // A quoted first field may hold a line break and a tab of its own.
      {"\"1.2\r\n3\t4\",x", "\"1.2  3 4\",x\t\"1.2  3 4\""},
  };
  for (const auto& [body, columns] : replies) {
    LoopbackServer multiLine(LoopbackServer::Respond(kOk + body));
    const CliRun run = RunWith({"run", "/Nalice", "/U" + multiLine.BaseUrl() + "/"}, kSettingsFile);
    EXPECT_EQ(run.out, "最終更新 2026年12月15日 09時05分07秒\t" + columns + "\n");
  }
}

}  // namespace
}  // namespace tolvane::cli
