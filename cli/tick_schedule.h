// When the next tick of a run comes: missed ticks are skipped, never sent in a burst.
#pragma once

#include <chrono>

namespace tolvane::cli {

using TickClock = std::chrono::steady_clock;

// When the tick after the one due at previous comes: a period later, or, where requests
// waited past that, on the first beat still to come, so that missed ticks are skipped
// rather than sent in a burst. The first tick is a period after the first wait begins.
inline TickClock::time_point NextTick(TickClock::time_point previous, TickClock::time_point now,
                                      TickClock::duration period) {
  TickClock::time_point next = previous + period;
  if (next <= now) next += ((now - next) / period + 1) * period;
  return next;
}

}  // namespace tolvane::cli
