// The settings of a request besides its URL: the address family and the CA file.
#pragma once

#include "text/ansi_string.h"

namespace tolvane {

// Which of a host's addresses a request may use.
enum class AddressFamily {
  IPv4,  // only IPv4 addresses, as the address is registered
  IPv6,  // only IPv6 addresses
  Any,   // every address, in the system's order
  // IPv4 and then IPv6: the program sends each request once over each. One exchange goes
  // over one family, so the HTTP client refuses it.
  Both,
  // A settings value that names none of them: a request refuses it instead of guessing.
  Invalid,
};

// How the HTTP client reaches the service, besides the URL.
struct TransportSettings {
  AddressFamily family = AddressFamily::IPv4;
  // A PEM file of certificates trusted for https besides the system's; empty for none.
  AnsiString caFile;
};

}  // namespace tolvane
