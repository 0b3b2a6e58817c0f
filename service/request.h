#pragma once

#include <cstdint>

#include "platform/ansi_string.h"
#include "platform/rtl/nmhttp.h"

namespace tolvane::service {

enum class RequestKind { Set, Get };

// The check URL, "?set=" or "?get=", and the user name, joined without any change: the
// service expects them byte for byte.
AnsiString RequestAddress(const AnsiString& checkURL, RequestKind kind, const AnsiString& userName);

// Bounds a request as a whole, repeats and redirects included, in milliseconds.
constexpr int kRequestTimeOut = 20000;

enum class RequestOutcome {
  Success,  // the service answered; the reply body is in the client's Body
  Failure,  // the service answered with a failure status
  Error,    // the exchange did not come to an outcome (network, time-out, refusal)
};

// Sends one request: marks httpResult pending (-1), sets the client up and calls it. The
// client's outcome events must set httpResult: 0 on success, 1 on failure.
RequestOutcome SendRequest(TNMHTTP& client, std::int16_t& httpResult, int timeOut, RequestKind kind,
                           const AnsiString& checkURL, const AnsiString& userName);

}  // namespace tolvane::service
