// Whether the user's transport settings can be used at all, checked before a request.
#pragma once

#include <optional>
#include <string>

#include "http/transport_settings.h"

namespace tolvane::settings {

// A transport setting the user wrote that no request can use.
struct SettingFault {
  const char* key;    // the settings file's key: kCAFile or kAddressFamily
  std::string cause;  // why, in English
};

// The first of the transport settings that cannot be used: an address family that names
// none, or a CA file that cannot be read or holds no certificate. Such a setting is the
// user's to mend, not a network's or a server's fault.
std::optional<SettingFault> TransportFault(const TransportSettings& transport);

}  // namespace tolvane::settings
