#include "tests/cli/cli_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>

namespace tolvane::cli {

CliProcess::CliProcess(const test::ScratchDir& folder, const std::vector<std::string>& args) {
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

CliProcess::~CliProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (pidHandle_ >= 0) ::close(pidHandle_);
}

void CliProcess::Signal(int signal) const { ::kill(pid_, signal); }

std::optional<int> CliProcess::WaitForEnd(std::chrono::milliseconds bound) {
  pollfd entry{pidHandle_, POLLIN, 0};
  if (pidHandle_ < 0 || ::poll(&entry, 1, static_cast<int>(bound.count())) != 1) return {};
  int status = 0;
  ::waitpid(std::exchange(pid_, 0), &status, 0);
  return status;
}

}  // namespace tolvane::cli
