// tyUserData, the settings and remembered entries the window and tolvane-cli work on.
#pragma once

#include <cstdint>
#include <memory>

#include "http/transport_settings.h"
#include "text/ansi_string.h"
#include "text/string_list.h"

namespace tolvane {

// The current settings and the remembered entries. The lists exist from window creation
// until the window closes.
struct tyUserData {
  AnsiString CheckURL;
  std::unique_ptr<TStringList> CheckURLList;
  AnsiString UserName;
  std::unique_ptr<TStringList> UserNameList;
  std::int32_t Interval = 0;
  // Read from the settings file only: the window has no control for them and never writes
  // them, so a save keeps them as the user wrote them.
  TransportSettings Transport;
};

}  // namespace tolvane
