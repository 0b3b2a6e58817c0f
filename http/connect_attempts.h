// Connecting to a host that has several addresses, within one deadline for all.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "http/socket_connection.h"

namespace tolvane::http {

// Why one address did not take the connection.
struct ConnectFailure {
  bool timedOut = false;
  std::string reason;  // the system's words for the error, when it did not time out
};

// Tries to connect to one address until the deadline; nothing when it connected.
using ConnectAttempt =
    std::function<std::optional<ConnectFailure>(const SocketAddress& address, Deadline deadline)>;

// Tries the addresses in turn with attempt until one takes the connection, each for an equal
// share of the time left. Throws EHttpError, naming the last failure, when none takes it
// before the deadline.
void ConnectToOneOf(const std::vector<SocketAddress>& addresses, Deadline deadline,
                    const ConnectAttempt& attempt);

}  // namespace tolvane::http
