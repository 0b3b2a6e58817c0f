// Formats the running caption and the last update's date and time.
#include "autorun/run_texts.h"

#include <cstdio>

#include "resources/texts.h"
#include "text/strings.h"

namespace tolvane::autorun {

namespace {

// Joins fixed text pieces with numbers: RunningText inserts the interval unpadded, while
// LastUpdateText passes each date part through Padded, which turns month 3 into "03".
AnsiString Padded(int value, int digits) {
  char buffer[16];
  // The width is a minimum, so longer numbers are not cut. With widths of 2 and 4, 16 bytes hold
  // the longest 32-bit number.
  std::snprintf(buffer, sizeof buffer, "%0*d", digits, value);
  return buffer;
}

}  // namespace

AnsiString RunningText(std::int32_t interval) {
  return texts::kRunningPrefix + rtl::IntToStr(interval) + texts::kRunningSuffix;
}

AnsiString LastUpdateText(const TDateTime& time) {
  return texts::kLastUpdatePrefix + Padded(time.year, 4) + texts::kYear + Padded(time.month, 2) +
         texts::kMonth + Padded(time.day, 2) + texts::kDay + Padded(time.hour, 2) + texts::kHour +
         Padded(time.minute, 2) + texts::kMinute + Padded(time.second, 2) + texts::kSecond;
}

}  // namespace tolvane::autorun
