#include "cli/cli.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stop_token>
#include <thread>
#include <tuple>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "http/blocking_wait.h"
#include "http/nmhttp.h"
#include "resources/texts.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/string_output.h"
#include "tests/support/loopback_server.h"
#include "tests/support/refusing_port.h"
#include "tests/support/scratch_dir.h"

namespace tolvane::cli {
namespace {

using test::LoopbackServer;
using test::WriteFileBytes;

const std::string kUsage = texts::kCliUsage;
const std::string kNoUrlMessage =
    "tolvane-cli: no check URL: give --url URL or store one in " + kSettingsFile + "\n";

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
        // A script must never take an empty line for an address.
        AnsweredCase{"GetOfOneFieldIsNoAddress",
                     {"get", "--name", "alice"},
                     kOk + "203.0.113.7",
                     kExitNoAddress,
                     "",
                     "tolvane-cli: the reply holds no address (one line ADDRESS,... was expected): "
                     "\"203.0.113.7\"\n"},
        AnsweredCase{"GetOfThreeFieldsIsNoAddress",
                     {"get", "--name", "alice"},
                     kOk + "1.2.3.4,x,\x1b[2J",
                     kExitNoAddress,
                     "",
                     "\"1.2.3.4,x,\\x1B[2J\"\n"},
        AnsweredCase{"GetOfAnEmptyReplyIsNoAddress",
                     {"get", "--name", "alice"},
                     kOk,
                     kExitNoAddress,
                     "",
                     "expected): \"\"\n"},
        AnsweredCase{"GetWithReplyShowsAReplyWithoutAnAddress",
                     {"get", "--name=alice", "--reply"},
                     kOk + "unknown",
                     0,
                     "unknown\n",
                     ""},
        AnsweredCase{"JapaneseReplyComesOutInUtf8",
                     {"set", "--name", "alice"},
                     kOk + "\x93\x6f\x98\x5e",  // 登録 in code page 932
                     0,
                     "登録\n",
                     ""},
        AnsweredCase{"FailureStatusNamesItAndTheServicesReason",
                     {"get", "--name", "alice"},
                     "HTTP/1.0 404 Not Found\r\n\r\nmissing",
                     1,
                     "",
                     "tolvane-cli: the service answered with HTTP status 404: missing\n"},
        AnsweredCase{"TheReasonIsItsFirstLineInUtf8WithControlBytesShown",
                     {"set", "--name", "alice"},
                     "HTTP/1.0 400 Bad Request\r\n\r\n\x93\xfa\x96\x7b\x1b]0;x\x07 is bad\r\nmore",
                     1,
                     "",
                     "tolvane-cli: the service answered with HTTP status 400: "
                     "日本\\x1B]0;x\\x07 is bad\n"},
        AnsweredCase{"AFailureWithoutABodyNamesTheStatusAlone",
                     {"set", "--name", "alice"},
                     "HTTP/1.0 500 Internal Server Error\r\n\r\n",
                     1,
                     "",
                     "tolvane-cli: the service answered with HTTP status 500\n"},
        AnsweredCase{"ClosedWithoutAReplyIsANetworkError",
                     {"get", "--name", "alice"},
                     "",
                     kExitTransportError,
                     "",
                     "NG:ネットワークへの接続状況を確認してください: The server closed the "
                     "connection without a reply\n"},
        AnsweredCase{"ReplyThatIsNotHttpIsANetworkError",
                     {"set", "--name", "alice"},
                     "HTTP/1.0 -200\r\n\r\nOK",
                     kExitTransportError,
                     "",
                     "NG:ネットワークへの接続状況を確認してください: The reply is not HTTP\n"}),
    [](const auto& param) { return std::string(param.param.title); });

// A reply's escape sequences and bells reach a terminal escaped; a pipe gets them as they came.
TEST(CliTest, ControlBytesOfAReplyAreEscapedOnATerminalOnly) {
  const std::string reply =
      "OK\x1b]0;owned\x07\tdone\xc2\x9b"
      "31m\x7f\r\n";
  LoopbackServer server(LoopbackServer::Respond(kOk + reply));
  for (const bool terminal : {true, false}) {
    TBlockingWait wait;
    StringOutput out, err;
    CliContext context{.out = out,
                       .outIsTerminal = terminal,
                       .err = err,
                       .wait = wait,
                       .settingsFile = kSettingsFile,
                       .makeTicker = nullptr};
    for (const char* command : {"set", "get"}) {
      out.str("");
      std::vector<std::string> args = {command, "--url", server.BaseUrl() + "/", "--name", "a"};
      if (std::string(command) == "get") args.push_back("--reply");
      EXPECT_EQ(RunCli(args, context), kExitSuccess) << err.str();
      // The reply is not code page 932 through and through, so its bytes pass as they came.
      EXPECT_EQ(out.str(), terminal ? "OK\\x1B]0;owned\\x07\tdone\\xC2\\x9B31m\\x7F\r\n" : reply)
          << command;
    }
  }
}

TEST(CliTest, SendsTheNameAsCodePage932Bytes) {
  LoopbackServer server(LoopbackServer::Respond(kOk + "OK"));
  const CliRun run = RunWith({"set", "--url", server.BaseUrl() + "/r.cgi", "--name", "ユーザー名"});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(server.RequestHeads().size(), 1u);
  EXPECT_TRUE(server.RequestHeads()[0].starts_with(
      "GET /r.cgi?set=\x83\x86\x81\x5B\x83\x55\x81\x5B\x96\xBC HTTP/1.0\r\n"))
      << server.RequestHeads()[0];
}

// The window shows the NG text alone; the command line names the cause after it.
TEST(CliTest, TransportErrorsNameTheirCauseAfterTheNetworkText) {
  const test::RefusingPort refusing;
  LoopbackServer huge(LoopbackServer::Respond(kOk + std::string(TNMHTTP::kMaxBodyBytes + 1, 'x')));
  const std::pair<std::string, std::string> cases[] = {
      {"http://user:pw@127.0.0.1/", "go out in the clear: http://user:***@127.0.0.1/"},
      // The system's own words, which say "refused" on both systems.
      {"http://127.0.0.1:" + std::to_string(refusing.Port()) + "/", "refused"},
      {huge.BaseUrl() + "/", "Reply body too long"},
  };
  for (const auto& [url, cause] : cases) {
    const CliRun run = RunWith({"get", "--url", url, "--name", "alice"});
    EXPECT_EQ(run.status, kExitTransportError);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("tolvane-cli: NG:ネットワークへの接続状況を確認してください: "))
        << run.err;
    EXPECT_NE(run.err.find(cause), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.ends_with("\n"));
  }
}

TEST(CliTest, HelpAndVersionGoToStdout) {
  const std::vector<std::string> asks[] = {{"--help"},
                                           {"-h"},
                                           {"--help", "set"},
                                           {"set", "--help"},
                                           {"get", "--name", "a", "-h"},
                                           {"run", "/I5", "--help"}};
  for (const std::vector<std::string>& ask : asks) {
    const CliRun run = RunWith(ask);
    EXPECT_EQ(run.status, kExitSuccess);
    EXPECT_TRUE(run.out.starts_with("usage: tolvane-cli set")) << run.out;
    EXPECT_NE(run.out.find("tolvane-cli run [--url URL] [--name NAME] [--interval MINUTES]"),
              std::string::npos);
    EXPECT_EQ(run.err, "");
  }
  const CliRun version = RunWith({"--version"});
  EXPECT_EQ(version.status, kExitSuccess);
  EXPECT_EQ(version.out, "tolvane-cli " TOLVANE_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

TEST(CliTest, AReplyThatEndsItsLineIsPrintedOnceWithoutABlankLine) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"set"}, "OK\r\n"},
      {{"set"}, "OK\n"},
      {{"get", "--reply"}, "203.0.113.7,abc\r\n"},
  };
  for (const auto& [command, reply] : cases) {
    LoopbackServer server(LoopbackServer::Respond(kOk + reply));
    std::vector<std::string> args = command;
    args.insert(args.end(), {"--url", server.BaseUrl() + "/", "--name", "alice"});
    const CliRun run = RunWith(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, reply);
  }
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
  EXPECT_EQ(run.err, GetParam().err);
  EXPECT_TRUE(server.RequestHeads().empty());
}

INSTANTIATE_TEST_SUITE_P(
    BadUsage, CliUsageTest,
    testing::Values(
        UsageCase{"NoUrl", {"set", "--name", "alice"}, kNoUrlMessage},
        UsageCase{"EmptyUrl", {"get", "--url", "", "--name", "a"}, kNoUrlMessage},
        UsageCase{
            "NoName",
            {"get", "--url", "URL"},
            "tolvane-cli: no user name: give --name NAME or store one in " + kSettingsFile + "\n"},
        UsageCase{"NeitherGivenNamesTheUrl", {"get"}, kNoUrlMessage},
        UsageCase{"NameOutsideCodePage932",
                  {"set", "--url", "URL", "--name", "a😀"},
                  "tolvane-cli: not representable in code page 932: a😀\n"},
        UsageCase{"MissingConfig",
                  {"set", "--config", "/nonexistent/other.ini"},
                  "tolvane-cli: cannot read the settings file /nonexistent/other.ini: no such "
                  "file\n"},
        UsageCase{"ConfigIsAFolder",
                  {"get", "--url", "URL", "--name", "a", "--config", "/"},
                  "tolvane-cli: cannot read the settings file /: not a regular file\n"},
        // A word that is wrong is named before the usage.
        UsageCase{"NoCommand", {}, "tolvane-cli: no command given\n" + kUsage},
        UsageCase{"UnknownCommand", {"put"}, "tolvane-cli: unknown command: put\n" + kUsage},
        UsageCase{"ReplyOnSet",
                  {"set", "--url", "URL", "--name", "a", "--reply"},
                  "tolvane-cli: unknown option: --reply\n" + kUsage},
        UsageCase{"UnknownOption",
                  {"get", "--url", "URL", "--nam", "a"},
                  "tolvane-cli: unknown option: --nam\n" + kUsage},
        UsageCase{"OptionWithoutValue",
                  {"get", "--url", "URL", "--name"},
                  "tolvane-cli: --name needs a value\n" + kUsage}),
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

// A settings file saved as UTF-8 by an editor sends its names as code page 932 bytes, as
// one in code page 932 does; one holding a character code page 932 cannot hold is refused,
// naming the line, and sends nothing.
TEST_F(CliSettingsTest, AUtf8FileIsReadAsCodePage932OrRefusedNamingTheLine) {
  for (const auto& [mark, name, bytes] : {std::tuple{"", "太郎", "\x91\xBE\x98\x59"},
                                          std::tuple{"\xEF\xBB\xBF", "太郎", "\x91\xBE\x98\x59"},
                                          std::tuple{"", "佐藤", "\x8D\xB2\x93\xA1"}}) {
    const std::string file =
        Write("utf8.ini", std::string(mark) + "[System]\r\nCheckURL=" + server_.BaseUrl() +
                              "/r.cgi\r\nUsername=" + name + "\r\n");
    const CliRun run = RunWith({"set"}, file);
    EXPECT_EQ(run.status, 0) << run.err;
    const auto heads = server_.RequestHeads();
    ASSERT_FALSE(heads.empty());
    EXPECT_TRUE(heads.back().starts_with("GET /r.cgi?set=" + std::string(bytes) + " HTTP/1.0"))
        << heads.back();
  }
  const size_t sent = server_.RequestHeads().size();
  const std::string refused =
      Write("refused.ini", "[System]\r\nUsername=太郎\r\nCheckURL=http://한.example/\r\n");
  const CliRun run = RunWith({"get"}, refused);
  EXPECT_EQ(run.status, kExitUsage);
  EXPECT_EQ(run.err, "tolvane-cli: cannot read the settings file " + refused +
                         ": UTF-8 text with a character that code page 932 cannot hold (line 3)\n");
  EXPECT_EQ(server_.RequestHeads().size(), sent);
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
  EXPECT_EQ(run.err, "tolvane-cli: no check URL: give --url URL or store one in " + own + "\n");
  EXPECT_TRUE(server_.RequestHeads().empty());
}

// A transport setting no request can use is the user's to mend: bad usage, naming the
// setting and its file (or the option), for one request and a periodic run alike; nothing
// is sent.
TEST_F(CliSettingsTest, ATransportSettingNoRequestCanUseIsNamed) {
  const std::string url = server_.BaseUrl() + "/r.cgi";
  const std::string family = Write("family.ini", "[System]\r\nAddressFamily=dual\r\n");
  const std::string caFile =
      Write("ca.ini", "[System]\r\nCAFile=" + (folder_ / "none.pem") + "\r\n");
  const std::string noCertificate =
      Write("empty.ini", "[System]\r\nCAFile=" + (folder_ / "empty.ini") + "\r\n");
  const std::string prefix = texts::kCliPrefix;
  struct Case {
    std::vector<std::string> args;
    std::string err;  // its start
  };
  const std::vector<Case> cases = {
      {{"get", "--url", url, "--name", "a", "--config", family},
       prefix + "the setting AddressFamily= in " + family +
           ": it names none of ipv4, ipv6, both and any\n"},
      {{"run", "--url", url, "--name", "a", "--config", family},
       prefix + "the setting AddressFamily= in " + family + ": "},
      {{"set", "--url", url, "--name", "a", "--config", caFile},
       prefix + "the setting CAFile= in " + caFile + ": Cannot read the CA file "},
      {{"set", "--url", url, "--name", "a", "--config", noCertificate},
       prefix + "the setting CAFile= in " + noCertificate + ": "},
      {{"get", "--url", url, "--name", "a", "--ca-file", folder_ / "none.pem"},
       prefix + "the option --ca-file: Cannot read the CA file "},
  };
  for (const Case& c : cases) {
    const CliRun run = RunWith(c.args);
    EXPECT_EQ(run.status, kExitUsage) << c.err;
    EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
    EXPECT_EQ(run.err.find("NG:"), std::string::npos) << run.err;
  }
  EXPECT_TRUE(server_.RequestHeads().empty());
}

// Messages name a file as it was given, and a file is found whatever characters its folder's
// name holds (on Windows, code page 932 has none of these).
TEST_F(CliSettingsTest, AFileInAFolderOfAnyNameIsReadAndNamedAsGiven) {
  const std::filesystem::path folder = folder_.path() / std::filesystem::path(u8"設定 😀 é");
  std::filesystem::create_directory(folder);
  const std::u8string file = (folder / "tolvane.ini").u8string();
  const std::string name(file.begin(), file.end());
  std::ofstream(folder / "tolvane.ini", std::ios::binary)
      << "[System]\r\nCheckURL=" << server_.BaseUrl() << "/own.cgi\r\n";

  const CliRun own = RunWith({"get"}, name);
  EXPECT_EQ(own.status, kExitUsage);
  EXPECT_EQ(own.err, std::string(texts::kCliPrefix) + texts::kCliNoUserName + name + "\n");
  const CliRun named = RunWith({"set", "--config", name, "--name", "bob"});
  EXPECT_EQ(named.status, 0) << named.err;
  ASSERT_EQ(server_.RequestHeads().size(), 1u);
  EXPECT_TRUE(server_.RequestHeads()[0].starts_with("GET /own.cgi?set=bob "));
}

#ifndef _WIN32
// A settings file is judged once, by the settings layer, whether it is the program's own or
// named by --config: a FIFO is never waited on, and a loop of links is unreadable, as the
// window says, not "no regular file".
TEST_F(CliSettingsTest, AFileIsJudgedTheSameWayHoweverItIsNamed) {
  const std::string fifo = folder_ / "fifo.ini";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string loop = folder_ / "loop.ini";
  std::filesystem::create_symlink(loop, loop);
  const std::string utf16 = Write("utf16.ini", std::string("\xFF\xFE[\0S\0]\0", 8));
  for (const auto& [file, why] :
       {std::pair{fifo, "not a regular file"}, std::pair{loop, "cannot be read"},
        std::pair{utf16, "UTF-16 text, which this program does not read"}}) {
    const std::string message =
        "tolvane-cli: cannot read the settings file " + file + ": " + why + "\n";
    const CliRun own = RunWith({"get"}, file);
    EXPECT_EQ(own.status, kExitUsage);
    EXPECT_EQ(own.err, message);
    const CliRun named = RunWith({"set", "--url", "URL", "--name", "a", "--config", file});
    EXPECT_EQ(named.status, kExitUsage);
    EXPECT_EQ(named.err, message);
  }
  EXPECT_TRUE(server_.RequestHeads().empty());
}
#endif

// A folder in the settings file's place is said to be no settings file, not taken as an
// empty one; a command that needs nothing from the file does not look at it.
TEST_F(CliSettingsTest, ASettingsFileThatIsNoFileIsReported) {
  const std::string own = folder_ / "tolvane.ini";
  std::filesystem::create_directory(own);
  const std::string url = server_.BaseUrl() + "/r.cgi";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"get", "--name", "a"},
        std::vector<std::string>{"run", "/U" + url, "/Na"}}) {
    const CliRun run = RunWith(args, own, 1);
    EXPECT_EQ(run.status, kExitUsage) << args[0];
    EXPECT_EQ(run.err,
              "tolvane-cli: cannot read the settings file " + own + ": not a regular file\n")
        << args[0];
  }
  EXPECT_EQ(RunWith({"set", "--url", url, "--name", "a"}, own).status, 0);
  EXPECT_EQ(server_.RequestHeads().size(), 1u);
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
  // The interval counts minutes.
  EXPECT_EQ(run.tickerPeriod, std::chrono::minutes(1));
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
  StringOutput out, err;
  CliContext context{.out = out,
                     .err = err,
                     .wait = wait,
                     .settingsFile = kSettingsFile,
                     .makeTicker = [&stop](std::chrono::milliseconds) {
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
      {{"run", "/Nalice"}, kNoUrlMessage},
      {{"run", url},
       "tolvane-cli: no user name: give --name NAME or store one in " + kSettingsFile + "\n"},
      {{"run", url, "/Nalice", "/I6O"},
       "tolvane-cli: the interval is not a whole number of minutes\n"},
      {{"run", url, "/Nalice", "--interval", "5 min"},
       "tolvane-cli: the interval is not a whole number of minutes\n"},
      {{"run", url, "/Nalice", "--config", "/nonexistent/x.ini"},
       "tolvane-cli: cannot read the settings file /nonexistent/x.ini: no such file\n"},
      // Code page 932 cannot hold it: nothing is sent in its place.
      {{"run", url, "/Na😀"}, "tolvane-cli: not representable in code page 932: /Na😀\n"},
      {{"run", url, "--name", "é😀"}, "tolvane-cli: not representable in code page 932: é😀\n"},
      {{"run", "--url", "http://例え😀/", "/Nalice"},
       "tolvane-cli: not representable in code page 932: http://例え😀/\n"},
      {{"run", url, "/Nalice", "--confg", "x.ini"},
       "tolvane-cli: unknown option: --confg\n" + kUsage},
      {{"run", url, "/Nalice", "--interval"}, "tolvane-cli: --interval needs a value\n" + kUsage},
  };
  for (const auto& [args, message] : cases) {
    const CliRun run = RunWith(args, kSettingsFile, 3);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.err, message);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_TRUE(server_.RequestHeads().empty());
}

TEST_F(CliSettingsTest, PeriodicRunTakesOptionsOverSettingsAndSwitches) {
  const std::string own = Write("tolvane.ini",
                                "[System]\r\nCheckURL=http://own.invalid/\r\n"
                                "Username=bob\r\n[Timer]\r\nInterval=9\r\n");
  const CliRun run = RunWith({"run", "/Ncarol", "--url", server_.BaseUrl() + "/r.cgi",
                              "--name=ユーザー名", "--interval", "2", "/I7"},
                             own, 4);
  EXPECT_EQ(run.status, 0) << run.err;
  const auto heads = server_.RequestHeads();
  ASSERT_EQ(heads.size(), 6u);  // at once, then on the second and fourth tick
  EXPECT_TRUE(heads[0].starts_with("GET /r.cgi?set=\x83\x86\x81\x5B\x83\x55\x81\x5B\x96\xBC "))
      << heads[0];
}

// Each run's line shows what the window's boxes would show after its pair, and each failed
// request says why on stderr: a service that fails is never reported as the last good reply.
TEST(CliTest, PeriodicRunShowsFailuresAsTheWindowDoesAndNamesTheirCause) {
  std::atomic<int> served = 0;
  LoopbackServer server([&served](LoopbackServer::Connection& c) {
    const int pair = served++ / 2;
    if (pair == 0) c.Send(kOk + "203.0.113.7,x");
    if (pair == 2) c.Send("HTTP/1.0 404 Not Found\r\n\r\nno such name");
  });
  const CliRun run =
      RunWith({"run", "/I1", "/Nalice", "/U" + server.BaseUrl() + "/r.cgi"}, kSettingsFile, 2);
  EXPECT_EQ(run.status, 0);
  const std::string time = "最終更新 2026年12月15日 09時05分07秒\t";
  EXPECT_EQ(run.out, time + "203.0.113.7,x\t203.0.113.7\n" +
                         // Nothing was learnt of the address: it stays.
                         time + "NG:ネットワークへの接続状況を確認してください\t203.0.113.7\n" +
                         time + "NG:サーバーがエラーを返しました(HTTP 404): no such name\t\n");
  const std::string unreached =
      ": NG:ネットワークへの接続状況を確認してください: The server closed the connection without "
      "a reply\n";
  EXPECT_EQ(run.err, "tolvane-cli: set" + unreached + "tolvane-cli: get" + unreached +
                         "tolvane-cli: set: the service answered with HTTP status 404: no such "
                         "name\n"
                         "tolvane-cli: get: the service answered with HTTP status 404: no such "
                         "name\n");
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
