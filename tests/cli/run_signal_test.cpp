// tolvane-cli run as a process: the signals that end it take effect even while a request
// waits on a server that never answers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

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

// tolvane-cli started with args, its output going to files of a scratch folder.
class CliProcess {
 public:
  CliProcess(const test::ScratchDir& folder, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = TOLVANE_CLI_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, (folder / "out").c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&files, 2, (folder / "err").c_str(), O_WRONLY | O_CREAT, 0600);
    const int error = posix_spawn(&pid_, program.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (error != 0) throw std::runtime_error("cannot start " + program);
    pidHandle_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  }
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;
  ~CliProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (pidHandle_ >= 0) ::close(pidHandle_);
  }

  void Signal(int signal) const { ::kill(pid_, signal); }

  // The wait status once the process has ended within bound; nothing when it has not.
  std::optional<int> WaitForEnd(std::chrono::milliseconds bound) {
    pollfd entry{pidHandle_, POLLIN, 0};
    if (pidHandle_ < 0 || ::poll(&entry, 1, static_cast<int>(bound.count())) != 1) return {};
    int status = 0;
    ::waitpid(std::exchange(pid_, 0), &status, 0);
    return status;
  }

 private:
  pid_t pid_ = 0;
  int pidHandle_ = -1;
};

class RunSignalTest : public testing::TestWithParam<int> {};

TEST_P(RunSignalTest, EndsTheRunAtOnceEvenMidRequest) {
  LoopbackServer server(
      [](LoopbackServer::Connection& connection) { connection.WaitForClientClose(); });
  const test::ScratchDir folder;
  CliProcess run(folder, {"run", "/I1", "/Nalice", "/U" + server.BaseUrl() + "/r.cgi", "--config",
                          folder / "none.ini"});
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
