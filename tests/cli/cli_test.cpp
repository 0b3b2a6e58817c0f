#include "cli/cli.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/rtl/blocking_wait.h"
#include "tests/support/loopback_server.h"

namespace tolvane::cli {
namespace {

using test::LoopbackServer;

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

CliRun RunWith(const std::vector<std::string>& args) {
  TBlockingWait wait;
  std::ostringstream out, err;
  const int status = RunCli(args, out, err, wait);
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
                     "404"}),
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

}  // namespace
}  // namespace tolvane::cli
