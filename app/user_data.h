#pragma once

#include <cstdint>

#include "platform/ansi_string.h"

namespace tolvane {

// The current settings.
struct tyUserData {
  AnsiString CheckURL;
  AnsiString UserName;
  std::int32_t Interval = 0;
};

}  // namespace tolvane
