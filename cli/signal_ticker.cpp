// Waits for each tick on the run's stop, skipping ticks that requests waited past.
#include "cli/signal_ticker.h"

#include <condition_variable>
#include <mutex>

#include "cli/tick_schedule.h"

namespace tolvane::cli {

SignalTicker::SignalTicker(std::stop_source stop, std::chrono::milliseconds period)
    : signals_(stop), stop_(stop.get_token()), period_(period) {}

bool SignalTicker::WaitForTick() {
  const TickClock::time_point now = TickClock::now();
  next_ = NextTick(started_ ? next_ : now, now, period_);
  started_ = true;
  // Nothing but a stop request notifies: the wait ends at the tick or at the request.
  std::mutex mutex;
  std::condition_variable_any woken;
  std::unique_lock lock(mutex);
  woken.wait_until(lock, stop_, next_, [] { return false; });
  return !stop_.stop_requested();
}

}  // namespace tolvane::cli
