// The caller behind the operator's trusted reverse proxies, from X-Forwarded-For or Forwarded.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/address.h"

namespace tolvane::server {

// The forwarding headers as the web server passes them on (HTTP_X_FORWARDED_FOR,
// HTTP_FORWARDED); a header sent on several lines arrives joined with commas.
struct ForwardingHeaders {
  std::optional<std::string> forwardedFor;
  std::optional<std::string> forwarded;
};

// Who made the request, or why that cannot be told.
struct Caller {
  std::optional<Address> address;
  std::string problem;
};

// The caller of a request that came from peer. From a peer that no trusted prefix holds, the
// peer itself, whatever the headers say. From a trusted one, the last hop of X-Forwarded-For
// (else of Forwarded's for=) that no trusted prefix holds, going back from the peer; the
// first hop when every hop is trusted; the peer when neither header is there. A hop that is
// not an address ("unknown", an obfuscated name) is the caller, and the caller is unknown.
Caller CallerBehind(const Address& peer, const ForwardingHeaders& headers,
                    const std::vector<AddressPrefix>& trusted);

}  // namespace tolvane::server
