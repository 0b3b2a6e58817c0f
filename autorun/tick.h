// The minute count that says when an automatic run's pair of requests is due.
#pragma once

#include <cstdint>

namespace tolvane::autorun {

// The period of the timer whose ticks count the minutes of the interval.
constexpr std::int32_t kTickMilliseconds = 60000;

// Counts one tick of the one-minute timer: true when the pair of requests is due, which is
// on every interval-th tick since the count was last set back to 0 (every tick for an
// interval of 0 or less).
inline bool CountTick(std::int32_t& elapsedMinutes, std::int32_t interval) {
  ++elapsedMinutes;
  return interval <= elapsedMinutes;
}

}  // namespace tolvane::autorun
