// tolvane-cli.exe run as a process on a console of its own: the console's control events end
// it at once and cleanly, between runs and even while a request waits on a server that
// never answers.
#include <winsock2.h>
// After winsock2.h, which must come first.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace tolvane::cli {
namespace {

using namespace std::chrono_literals;

// A second, with a margin for a loaded machine; far below the request's 20 s time-out.
constexpr DWORD kEndBoundMs = 3000;
constexpr auto kStartBound = 10s;

const char kNetworkError[] = "NG:ネットワークへの接続状況を確認してください";

// A socket of 127.0.0.1 that the program's connection reaches: listening, it takes the
// connection into its backlog and never answers, so the request waits; not listening, it
// refuses it, so each request fails at once.
class LoopbackPort {
 public:
  explicit LoopbackPort(bool listening) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("no WinSock");
    // Not inherited: the program must not hold it.
    socket_ = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    if (socket_ == INVALID_SOCKET ||
        bind(socket_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
        (listening && listen(socket_, 4) != 0)) {
      throw std::runtime_error("cannot open a loopback port");
    }
    port_ = ntohs(address.sin_port);
  }
  ~LoopbackPort() {
    closesocket(socket_);
    WSACleanup();
  }
  LoopbackPort(const LoopbackPort&) = delete;
  LoopbackPort& operator=(const LoopbackPort&) = delete;

  std::wstring Url() const { return L"http://127.0.0.1:" + std::to_wstring(port_) + L"/r.cgi"; }

  // Whether a connection has come to the listening port within bound.
  bool WaitForConnection(std::chrono::milliseconds bound) const {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket_, &readable);
    timeval wait{static_cast<long>(bound.count() / 1000),
                 static_cast<long>(bound.count() % 1000 * 1000)};
    return select(0, &readable, nullptr, nullptr, &wait) == 1;
  }

 private:
  SOCKET socket_ = INVALID_SOCKET;
  int port_ = 0;
};

// What a pipe brings, read to its end on a thread of its own.
class PipeText {
 public:
  explicit PipeText(HANDLE readEnd) : handle_(readEnd), reader_([this] { Read(); }) {}
  ~PipeText() {
    reader_.join();
    CloseHandle(handle_);
  }
  PipeText(const PipeText&) = delete;
  PipeText& operator=(const PipeText&) = delete;

  // The text once it holds a whole line, or once the pipe has ended, within bound.
  std::string WaitForLine(std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, bound,
                      [this] { return ended_ || text_.find('\n') != std::string::npos; });
    return text_;
  }
  // All of the text, once the writer has gone.
  std::string WaitForEnd(std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, bound, [this] { return ended_; });
    return text_;
  }

 private:
  void Read() {
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(handle_, buffer, sizeof buffer, &count, nullptr) && count > 0) {
      const std::lock_guard lock(mutex_);
      text_.append(buffer, count);
      changed_.notify_all();
    }
    const std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
  }

  HANDLE handle_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string text_;
  bool ended_ = false;
  std::thread reader_;
};

// The program, beside this test in the build tree.
std::wstring ProgramPath() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  path.resize(path.find_last_of(L'\\') + 1);
  return path + L"" TOLVANE_CLI_FROM_TEST;
}

BOOL WINAPI IgnoreControlEvent(DWORD) { return TRUE; }

HANDLE PipeWriteEndFor(std::unique_ptr<PipeText>& text) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) throw std::runtime_error("no pipe");
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  text = std::make_unique<PipeText>(readEnd);
  return writeEnd;
}

// tolvane-cli.exe started on a new console, as from a shortcut or a console window of its
// own, its output going to pipes.
class CliProcess {
 public:
  explicit CliProcess(const std::vector<std::wstring>& args) {
    std::wstring commandLine = L"\"" + ProgramPath() + L"\"";
    for (const std::wstring& arg : args) commandLine += L" \"" + arg + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = PipeWriteEndFor(out_);
    startup.hStdError = PipeWriteEndFor(err_);
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_NEW_CONSOLE, nullptr, nullptr, &startup, &process_);
    CloseHandle(startup.hStdOutput);
    CloseHandle(startup.hStdError);
    if (!started) throw std::runtime_error("cannot start tolvane-cli.exe");
  }
  ~CliProcess() {
    if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0) {
      TerminateProcess(process_.hProcess, 99);
      WaitForSingleObject(process_.hProcess, INFINITE);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;

  // Ctrl+C as typed on the program's console: this test joins the console to send it and
  // ignores it itself.
  void PressCtrlC() const {
    FreeConsole();
    if (!AttachConsole(process_.dwProcessId)) throw std::runtime_error("cannot join its console");
    SetConsoleCtrlHandler(IgnoreControlEvent, TRUE);
    const BOOL sent = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    FreeConsole();
    if (!sent) throw std::runtime_error("cannot send Ctrl+C");
  }

  // An event as Windows delivers it: a thread started in the process at the system's control
  // routine (the system's libraries lie at one address in every process). Wine's console
  // sends no close event and cannot send Ctrl+Break. Returns the thread, which ends when the
  // handlers have returned.
  HANDLE DeliverControlEvent(DWORD event) const {
    const FARPROC routine = GetProcAddress(GetModuleHandleW(L"kernelbase.dll"), "CtrlRoutine");
    if (routine == nullptr) throw std::runtime_error("no control routine");
    const HANDLE thread = CreateRemoteThread(
        process_.hProcess, nullptr, 0,
        reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void (*)()>(routine)),
        reinterpret_cast<void*>(static_cast<DWORD_PTR>(event)), 0, nullptr);
    if (thread == nullptr) throw std::runtime_error("cannot deliver the event");
    return thread;
  }

  // The exit status once the process has ended within bound; nothing when it has not.
  std::optional<DWORD> WaitForEnd(DWORD boundMs) const {
    if (WaitForSingleObject(process_.hProcess, boundMs) != WAIT_OBJECT_0) return {};
    DWORD status = 0;
    GetExitCodeProcess(process_.hProcess, &status);
    return status;
  }

  PipeText& out() { return *out_; }
  PipeText& err() { return *err_; }

 private:
  std::unique_ptr<PipeText> out_;
  std::unique_ptr<PipeText> err_;
  PROCESS_INFORMATION process_{};
};

enum class Moment { MidRequest, BetweenRuns };
enum class Stop { CtrlC, CtrlBreak, ConsoleClosed };

struct ControlCase {
  const char* title;
  Stop stop;
  Moment moment;
};

void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.title; }

class RunControlTest : public testing::TestWithParam<ControlCase> {};

TEST_P(RunControlTest, EndsTheRunAtOnceWithStatusZero) {
  const ControlCase& c = GetParam();
  const test::ScratchDir folder;
  test::WriteFileBytes(folder / "empty.ini", "");
  const LoopbackPort port(c.moment == Moment::MidRequest);
  CliProcess run({L"run", L"/I1", L"/Nalice", L"/U" + port.Url(), L"--config",
                  (folder.path() / "empty.ini").wstring()});
  if (c.moment == Moment::MidRequest) {
    ASSERT_TRUE(port.WaitForConnection(kStartBound)) << run.err().WaitForEnd(0ms);
  } else {
    ASSERT_NE(run.out().WaitForLine(kStartBound).find('\n'), std::string::npos)
        << run.err().WaitForEnd(0ms);
  }

  HANDLE delivery = nullptr;
  switch (c.stop) {
    case Stop::CtrlC:
      run.PressCtrlC();
      break;
    case Stop::CtrlBreak:
      delivery = run.DeliverControlEvent(CTRL_BREAK_EVENT);
      break;
    case Stop::ConsoleClosed:
      delivery = run.DeliverControlEvent(CTRL_CLOSE_EVENT);
      break;
  }
  const std::optional<DWORD> status = run.WaitForEnd(kEndBoundMs);
  if (delivery != nullptr) {
    // For a close, Windows ends the process as soon as the handler returns.
    EXPECT_EQ(WaitForSingleObject(delivery, kEndBoundMs), WAIT_OBJECT_0)
        << "the handler has not returned";
    CloseHandle(delivery);
  }
  ASSERT_TRUE(status.has_value()) << "still running " << kEndBoundMs << " ms after the event";
  EXPECT_EQ(*status, 0u) << run.err().WaitForEnd(1s);
  const std::string out = run.out().WaitForEnd(1s);
  if (c.moment == Moment::MidRequest) {
    // The pair it cut short shows no line.
    EXPECT_EQ(out, "");
  } else {
    // The run before the event shows its line, the last and only one.
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    EXPECT_TRUE(out.ends_with("\t" + std::string(kNetworkError) + "\t\n")) << out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Events, RunControlTest,
    testing::Values(ControlCase{"CtrlCMidRequest", Stop::CtrlC, Moment::MidRequest},
                    ControlCase{"CtrlCBetweenRuns", Stop::CtrlC, Moment::BetweenRuns},
                    ControlCase{"CtrlBreakMidRequest", Stop::CtrlBreak, Moment::MidRequest},
                    ControlCase{"ConsoleClosedMidRequest", Stop::ConsoleClosed, Moment::MidRequest},
                    ControlCase{"ConsoleClosedBetweenRuns", Stop::ConsoleClosed,
                                Moment::BetweenRuns}),
    [](const auto& param) { return std::string(param.param.title); });

}  // namespace
}  // namespace tolvane::cli
