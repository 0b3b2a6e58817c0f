// tolvane-cli run as a process: the signals that end it take effect even while a request
// waits on a server that never answers.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <string>

#include "tests/cli/cli_process.h"
#include "tests/support/loopback_server.h"
#include "tests/support/scratch_dir.h"

namespace tolvane::cli {
namespace {

using test::LoopbackServer;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A second, with a margin for a loaded machine; far below the request's 20 s time-out.
constexpr auto kEndBound = 3s;
constexpr auto kStartBound = 10s;

class RunSignalTest : public testing::TestWithParam<int> {};

TEST_P(RunSignalTest, EndsTheRunAtOnceEvenMidRequest) {
  LoopbackServer server(
      [](LoopbackServer::Connection& connection) { connection.WaitForClientClose(); });
  const test::ScratchDir folder;
  test::WriteFileBytes(folder / "empty.ini", "");
  CliProcess run(folder, {"run", "/I1", "/Nalice", "/U" + server.BaseUrl() + "/r.cgi", "--config",
                          folder / "empty.ini"});
  ASSERT_TRUE(server.WaitForRequests(1, kStartBound));
  const auto signalled = Clock::now();
  run.Signal(GetParam());
  const std::optional<int> status = run.WaitForEnd(kEndBound);
  ASSERT_TRUE(status.has_value()) << "still running " << kEndBound.count() << " s after the signal";
  EXPECT_LT(Clock::now() - signalled, kEndBound);
  ASSERT_TRUE(WIFEXITED(*status)) << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 0) << test::FileBytes(folder / "err").value_or("");
  // The pair it cut short shows no line, and its get was never sent.
  EXPECT_EQ(test::FileBytes(folder / "out"), "");
  EXPECT_EQ(server.RequestHeads().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Signals, RunSignalTest, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& param) {
                           return std::string(param.param == SIGINT ? "Sigint" : "Sigterm");
                         });

}  // namespace
}  // namespace tolvane::cli
