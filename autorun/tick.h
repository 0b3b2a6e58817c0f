#pragma once

#include <cstdint>

namespace tolvane::autorun {

// Counts one tick of the one-minute timer: true when the pair of requests is due, which is
// on every interval-th tick since the count was last set back to 0 (every tick for an
// interval of 0 or less).
inline bool CountTick(std::int32_t& elapsedMinutes, std::int32_t interval) {
  ++elapsedMinutes;
  return interval <= elapsedMinutes;
}

}  // namespace tolvane::autorun
