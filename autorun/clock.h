// The local time an automatic run shows as its last update; one file per system.
#pragma once

namespace tolvane {

// A local date and time, to the second.
struct TDateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The current local date and time.
TDateTime Now();

}  // namespace tolvane
