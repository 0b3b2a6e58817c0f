// Checks the CA file and the address family before a request is made with them.
#include "settings/transport_check.h"

#include "http/ca_file.h"
#include "http/http_error.h"
#include "settings/settings_layout.h"

namespace tolvane::settings {

std::optional<SettingFault> TransportFault(const TransportSettings& transport) {
  if (transport.family == AddressFamily::Invalid) {
    return SettingFault{kAddressFamily, "it names none of ipv4, ipv6, both and any"};
  }
  if (!transport.caFile.empty()) {
    try {
      http::CaFileCertificates(transport.caFile);
    } catch (const EHttpCertificateError& error) {
      return SettingFault{kCAFile, error.what()};
    }
  }
  return std::nullopt;
}

}  // namespace tolvane::settings
