#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace tolvane::test {

// A forked copy of the test that runs one function and sends back what it returns, so that
// a test can kill it at any moment, bound how long it may take, or give it limits of its own.
// The function may send progress bytes with Progress first.
class ChildProcess {
 public:
  explicit ChildProcess(const std::function<std::string(ChildProcess&)>& body) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      ::close(fds[0]);
      out_ = fds[1];
      std::string report;
      try {
        report = body(*this);
      } catch (const std::exception& e) {
        report = std::string("escaped: ") + e.what();
      } catch (...) {
        report = "escaped";
      }
      const bool sent = Send("=" + report);
      ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    in_ = fds[0];
  }
  ~ChildProcess() {
    Kill();
    if (in_ >= 0) ::close(in_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }

  // In the child: tells the parent that a step is done.
  void Progress() { Send("+"); }

  // In the parent: waits for the next progress byte; false when none came in time.
  bool AwaitProgress(std::chrono::milliseconds bound) {
    char byte = 0;
    return ReadByte(byte, bound) && byte == '+';
  }

  // In the parent: the child's report, or nullopt when it did not end within the bound
  // (it is then killed) or ended without one.
  std::optional<std::string> AwaitReport(std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    const auto left = [deadline] {
      return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now()),
                      std::chrono::milliseconds(0));
    };
    char byte = 0;
    while (ReadByte(byte, left()) && byte == '+') {
    }
    if (byte != '=') {
      Kill();
      return std::nullopt;
    }
    std::string report;
    while (ReadByte(byte, left())) report += byte;
    Kill();
    return report;
  }

  // In the parent: whether the child has ended (it is then reaped).
  bool HasEnded() {
    if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
    return pid_ <= 0;
  }

  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  bool Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t count = ::write(out_, bytes.data() + sent, bytes.size() - sent);
      if (count <= 0) return false;
      sent += static_cast<size_t>(count);
    }
    return true;
  }

  bool ReadByte(char& byte, std::chrono::milliseconds bound) {
    pollfd ready{in_, POLLIN, 0};
    return ::poll(&ready, 1, static_cast<int>(bound.count())) == 1 && ::read(in_, &byte, 1) == 1;
  }

  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
};

}  // namespace tolvane::test
