// The timer's enabled and period rules; a backend only starts, stops and ticks it.
#include "platform/periodic_timer.h"

#include "platform/application.h"

namespace tolvane {

void PeriodicTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Restart();
}

void PeriodicTimer::SetInterval(int milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  Restart();
}

void PeriodicTimer::Restart() {
  StopTicks();
  if (enabled_ && interval_ > 0) StartTicks(interval_);
}

void PeriodicTimer::Tick() { application_.Raise(OnTimer); }

}  // namespace tolvane
