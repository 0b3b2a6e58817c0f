// A TCP connection of the client, made once for both systems over socket_system.h: one
// deadline, a stop that ends every wait, each of a host's addresses tried in turn.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "http/connection.h"

namespace tolvane::http {

enum class SocketFamily { IPv4, IPv6, Other };

// One address of a host in the system's own socket address form, kept as bytes so that
// this header needs no system header, and its family, as the resolver gave it.
struct SocketAddress {
  std::vector<unsigned char> bytes;
  SocketFamily family = SocketFamily::Other;
};

// Every address of host (IPv4 and IPv6) for a stream connection to port, in the system's
// order. Blocks as long as the system's resolver takes; throws EHttpError when the name does
// not resolve.
std::vector<SocketAddress> ResolveHost(const std::string& host, int port);

// The address that host is the text of (an IPv4 or IPv6 address, as a URL's host holds it
// without brackets), for a stream connection to port, read without a lookup; nothing when
// host is a name.
std::optional<std::vector<SocketAddress>> LiteralAddress(const std::string& host, int port);

// A connected stream socket whose every wait ends at a deadline; closed when destroyed.
// Every wait also ends at once, with EHttpError, when the stop given to Connect is
// requested. socket_connection.cpp makes it, for every system, of the system's steps in
// socket_system.h, behind which live all the system socket calls of the client.
class SocketConnection final : public Connection {
 public:
  // Tries the addresses in turn until one accepts, each for an equal share of the time
  // left, so that one that fails or does not answer in its share gives way to the next.
  // Throws EHttpError when none accepts before the deadline.
  static SocketConnection Connect(const std::vector<SocketAddress>& addresses, Deadline deadline,
                                  std::stop_token stop = {});

  SocketConnection(SocketConnection&& other) noexcept;
  SocketConnection& operator=(SocketConnection&&) = delete;
  SocketConnection(const SocketConnection&) = delete;
  SocketConnection& operator=(const SocketConnection&) = delete;
  ~SocketConnection() override;

  void SendAll(std::string_view bytes, Deadline deadline) override;
  std::size_t Receive(char* buffer, std::size_t size, Deadline deadline) override;

 private:
  struct State;  // the socket and what wakes its waits on stop, in the system's own form
  explicit SocketConnection(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace tolvane::http
