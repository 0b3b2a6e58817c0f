#include "cli/signal_ticker.h"

#include <condition_variable>
#include <mutex>

namespace tolvane::cli {

namespace {

constexpr std::chrono::milliseconds kPeriod(60000);

}  // namespace

SignalTicker::SignalTicker(std::stop_source stop) : signals_(stop), stop_(stop.get_token()) {}

bool SignalTicker::WaitForTick() {
  using std::chrono::steady_clock;
  const steady_clock::time_point now = steady_clock::now();
  next_ = started_ ? next_ + kPeriod : now + kPeriod;
  started_ = true;
  while (next_ <= now) next_ += kPeriod;
  // Nothing but a stop request notifies: the wait ends at the tick or at the request.
  std::mutex mutex;
  std::condition_variable_any woken;
  std::unique_lock lock(mutex);
  woken.wait_until(lock, stop_, next_, [] { return false; });
  return !stop_.stop_requested();
}

}  // namespace tolvane::cli
