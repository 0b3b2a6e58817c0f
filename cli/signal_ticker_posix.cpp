#include <pthread.h>

#include <cerrno>
#include <ctime>

#include "cli/signal_ticker.h"

namespace tolvane::cli {

namespace {

constexpr std::chrono::milliseconds kPeriod(60000);

}  // namespace

SignalTicker::SignalTicker() {
  sigemptyset(&stopSignals_);
  sigaddset(&stopSignals_, SIGINT);
  sigaddset(&stopSignals_, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals_, &previousMask_);
}

SignalTicker::~SignalTicker() { pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr); }

bool SignalTicker::WaitForTick() {
  using std::chrono::steady_clock;
  const steady_clock::time_point now = steady_clock::now();
  next_ = started_ ? next_ + kPeriod : now + kPeriod;
  started_ = true;
  while (next_ <= now) next_ += kPeriod;
  for (;;) {
    const auto left = next_ - steady_clock::now();
    if (left <= steady_clock::duration::zero()) return true;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    const timespec timeout{
        static_cast<std::time_t>(seconds.count()),
        static_cast<long>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count())};
    const int signal = sigtimedwait(&stopSignals_, nullptr, &timeout);
    if (signal == SIGINT || signal == SIGTERM) return false;
    if (signal == -1 && errno == EAGAIN) return true;
  }
}

}  // namespace tolvane::cli
