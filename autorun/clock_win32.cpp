// The local time through GetLocalTime.
#include <windows.h>

#include "autorun/clock.h"

namespace tolvane {

TDateTime Now() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

}  // namespace tolvane
