/*
 * Blocks SIGINT and SIGTERM while the ticker exists, so that either stays pending until a wait for
 * the next tick takes it with sigtimedwait, and puts the thread's previous mask back at the end.
 */
#include <pthread.h>

#include <cerrno>
#include <ctime>

#include "cli/signal_ticker.h"
#include "cli/tick_schedule.h"

namespace tolvane::cli {

SignalTicker::SignalTicker(std::chrono::milliseconds period) : period_(period) {
  sigemptyset(&stopSignals_);
  sigaddset(&stopSignals_, SIGINT);
  sigaddset(&stopSignals_, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals_, &previousMask_);
}

SignalTicker::~SignalTicker() { pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr); }

bool SignalTicker::WaitForTick() {
  const TickClock::time_point now = TickClock::now();
  next_ = NextTick(started_ ? next_ : now, now, period_);
  started_ = true;
  for (;;) {
    const auto left = next_ - TickClock::now();
    if (left <= TickClock::duration::zero()) return true;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    // 1500 ms left becomes 1 s and 500,000,000 ns, as tv_nsec must stay below one second.
    const timespec timeout{
        static_cast<std::time_t>(seconds.count()),
        static_cast<long>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count())};
    const int signal = sigtimedwait(&stopSignals_, nullptr, &timeout);
    if (signal == SIGINT || signal == SIGTERM) return false;
    // Another error, such as EINTR, loops to measure the time left afresh.
    if (signal == -1 && errno == EAGAIN) return true;
  }
}

}  // namespace tolvane::cli
