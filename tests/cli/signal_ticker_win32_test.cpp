// The console's control events end a run's wait, delivered as Windows delivers them.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <ratio>
#include <string>
#include <thread>

#include "cli/signal_ticker.h"
#include "cli/tick_schedule.h"

namespace tolvane::cli {
namespace {

using namespace std::chrono_literals;

// Far beyond a handler's work, far below the hour a tick is due in.
constexpr auto kBound = 5s;
constexpr DWORD kBoundMs = 5000;

// Windows delivers a control event by starting a thread in the process at the system's
// control routine, which calls the handlers in turn while holding the console's lock (the
// console itself does this for a close, which Wine's console never sends: closing it ends
// the processes at once). Nothing when the routine cannot be found.
HANDLE DeliverControlEvent(DWORD event) {
  const FARPROC routine = GetProcAddress(GetModuleHandleW(L"kernelbase.dll"), "CtrlRoutine");
  if (routine == nullptr) return nullptr;
  return CreateThread(
      nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void (*)()>(routine)),
      reinterpret_cast<void*>(static_cast<DWORD_PTR>(event)), 0, nullptr);
}

// Ends the ticker on a thread of its own: true when that took less than the bound. A ticker
// whose end waits for a handler that waits for that end is left behind.
bool EndsWithinBound(std::unique_ptr<SignalTicker> ticker) {
  std::promise<void> ended;
  std::future<void> end = ended.get_future();
  std::thread([ticker = std::move(ticker), ended = std::move(ended)]() mutable {
    ticker.reset();
    ended.set_value();
  }).detach();
  return end.wait_for(kBound) == std::future_status::ready;
}

struct ControlEventCase {
  const char* title;
  DWORD event;
  bool endsTheProcess;  // Windows ends the process once the handler returns
};

void PrintTo(const ControlEventCase& c, std::ostream* os) { *os << c.title; }

class ControlEventTest : public testing::TestWithParam<ControlEventCase> {};

TEST_P(ControlEventTest, EndsTheWaitAndHoldsWindowsOffUntilTheRunHasEnded) {
  const ControlEventCase& c = GetParam();
  std::stop_source stop;
  auto ticker = std::make_unique<SignalTicker>(stop, 1h);
  const HANDLE delivery = DeliverControlEvent(c.event);
  ASSERT_NE(delivery, nullptr) << "no control routine to deliver the event: " << GetLastError();
  const auto start = TickClock::now();
  EXPECT_FALSE(ticker->WaitForTick());
  EXPECT_LT(TickClock::now() - start, kBound);
  if (c.endsTheProcess) {
    EXPECT_EQ(WaitForSingleObject(delivery, 200), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the handler let Windows end the process while the run was still ending";
  }
  ASSERT_TRUE(EndsWithinBound(std::move(ticker)))
      << "the ticker's end waits for the handler, which waits for that end";
  EXPECT_EQ(WaitForSingleObject(delivery, kBoundMs), WAIT_OBJECT_0);
  CloseHandle(delivery);
}

INSTANTIATE_TEST_SUITE_P(Events, ControlEventTest,
                         testing::Values(ControlEventCase{"CtrlC", CTRL_C_EVENT, false},
                                         ControlEventCase{"CtrlBreak", CTRL_BREAK_EVENT, false},
                                         ControlEventCase{"ConsoleClosed", CTRL_CLOSE_EVENT, true},
                                         ControlEventCase{"LogOff", CTRL_LOGOFF_EVENT, true},
                                         ControlEventCase{"ShutDown", CTRL_SHUTDOWN_EVENT, true}),
                         [](const auto& param) { return std::string(param.param.title); });

// Ctrl+C typed on the console reaches the run as the console sends it. Under a test runner
// the program has pipes, not a console: it takes a console of its own.
TEST(SignalTickerOnAConsole, CtrlCEndsTheWait) {
  FreeConsole();
  ASSERT_TRUE(AllocConsole()) << GetLastError();
  {
    // Made after the console, which starts with no handler of the program's.
    std::stop_source stop;
    SignalTicker ticker(stop, 1h);
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
    const auto start = TickClock::now();
    EXPECT_FALSE(ticker.WaitForTick());
    EXPECT_LT(TickClock::now() - start, kBound);
  }
  FreeConsole();
}

// A busy wait would cost the waiting thread its whole period in processor time.
TEST(SignalTicker, WaitsWithoutSpinning) {
  constexpr auto kPeriod = 500ms;
  const auto processorTime = [] {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    const auto ticks = [](const FILETIME& t) {
      return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return std::chrono::duration<std::uint64_t, std::ratio<1, 10'000'000>>(ticks(kernel) +
                                                                           ticks(user));
  };
  std::stop_source stop;
  SignalTicker ticker(stop, kPeriod);
  const auto before = processorTime();
  ASSERT_TRUE(ticker.WaitForTick());
  EXPECT_LT(processorTime() - before, kPeriod / 5);
}

}  // namespace
}  // namespace tolvane::cli
