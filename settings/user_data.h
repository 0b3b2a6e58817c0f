#pragma once

#include <cstdint>
#include <memory>

#include "platform/ansi_string.h"
#include "platform/rtl/string_list.h"

namespace tolvane {

// The current settings and the remembered entries. The lists exist from window creation
// until the window closes.
struct tyUserData {
  AnsiString CheckURL;
  std::unique_ptr<TStringList> CheckURLList;
  AnsiString UserName;
  std::unique_ptr<TStringList> UserNameList;
  std::int32_t Interval = 0;
};

}  // namespace tolvane
