#pragma once

#include <stdlib.h>

namespace tolvane::test {

// Window tests draw offscreen unless the caller asked for a platform: run by hand on a
// desktop, they must not open windows and icons on it, nor fail where there is no display.
struct OffscreenByDefault {
  OffscreenByDefault() { setenv("QT_QPA_PLATFORM", "offscreen", 0); }
};

}  // namespace tolvane::test
