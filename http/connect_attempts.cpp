// The order and the share of time of each address's connection attempt.
#include "http/connect_attempts.h"

#include <chrono>

#include "http/http_error.h"

namespace tolvane::http {
namespace {

// An equal share of the time left for each address still to try, so that an address that
// never answers (a black-holed IPv6 route) leaves time for the ones after it.
Deadline AttemptDeadline(Deadline now, Deadline deadline, std::size_t addressesLeft) {
  return now + (deadline - now) / static_cast<Deadline::rep>(addressesLeft);
}

}  // namespace

void ConnectToOneOf(const std::vector<SocketAddress>& addresses, Deadline deadline,
                    const ConnectAttempt& attempt) {
  ConnectFailure last{.timedOut = false, .reason = "no address"};
  for (std::size_t tried = 0; tried < addresses.size(); ++tried) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      last = {.timedOut = true, .reason = {}};
      break;
    }
    const std::optional<ConnectFailure> failure =
        attempt(addresses[tried], AttemptDeadline(now, deadline, addresses.size() - tried));
    if (!failure) return;
    last = *failure;
  }
  if (last.timedOut) throw EHttpError("Timed out connecting");
  throw EHttpError("Cannot connect: " + last.reason);
}

}  // namespace tolvane::http
