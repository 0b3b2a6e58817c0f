// The client's sockets (the rules are in socket_connection.h), made of the system's steps in
// socket_system.h: the one deadline, the stop that ends every wait at once, the tries of a
// host's addresses and every error text stand here once, for both systems.
#include "http/socket_connection.h"

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "http/connect_attempts.h"
#include "http/http_error.h"
#include "http/socket_system.h"

namespace tolvane::http {
namespace {

using system_socket::Readiness;
using system_socket::Woken;

constexpr const char* kStopped = "The request was stopped";

[[noreturn]] void ThrowFault(const system_socket::Fault& fault) {
  throw EHttpError(std::string(fault.step) + ": " + system_socket::ErrorText(fault.error));
}

void RequireSockets() {
  system_socket::Fault fault;
  if (!system_socket::Start(fault)) ThrowFault(fault);
}

// The milliseconds left until the deadline, rounded up so that a wait never returns early
// and spins; nothing when it has passed.
std::optional<int> MillisecondsLeft(Deadline deadline) {
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= Deadline::duration::zero()) return std::nullopt;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// Waits until the socket is ready; false when the deadline passed first. Throws EHttpError
// when stop was requested.
bool WaitReady(system_socket::Socket& socket, Readiness readiness, Deadline deadline) {
  for (;;) {
    const std::optional<int> left = MillisecondsLeft(deadline);
    if (!left) return false;
    system_socket::Fault fault;
    switch (system_socket::Wait(socket, readiness, *left, fault)) {
      case Woken::Ready:
        return true;
      case Woken::Stopped:
        throw EHttpError(kStopped);
      case Woken::Failed:
        ThrowFault(fault);
      case Woken::NotYet:
        break;
    }
  }
}

const ConnectFailure kTimedOut{.timedOut = true, .reason = {}};

// Connects the socket to one address before the deadline; nothing when it connected.
std::optional<ConnectFailure> ConnectOne(system_socket::Socket& socket,
                                         const SocketAddress& address, Deadline deadline) {
  bool pending = false;
  system_socket::Error error = system_socket::Open(socket, address);
  if (error == 0) error = system_socket::Connect(socket, address, pending);
  if (error == 0 && pending) {
    if (!WaitReady(socket, Readiness::Connected, deadline)) return kTimedOut;
    error = system_socket::ConnectResult(socket);
  }
  if (error == 0) return std::nullopt;
  if (system_socket::IsTimeOut(error)) return kTimedOut;
  return ConnectFailure{.timedOut = false, .reason = system_socket::ErrorText(error)};
}

// A send or a receive, as its waits and errors name it.
struct Direction {
  Readiness readiness;
  const char* timedOut;
  const char* failed;
};
const Direction kSending{Readiness::Writable, "Timed out sending the request",
                         "Cannot send the request: "};
const Direction kReceiving{Readiness::Readable, "Timed out waiting for the reply",
                           "Cannot receive the reply: "};

// One send or receive (once, a step of socket_system.h), tried again after a wait for the
// socket for as long as it would block: the bytes it moved.
template <typename Once>
std::size_t Transfer(system_socket::Socket& socket, const Direction& direction, Deadline deadline,
                     const Once& once) {
  for (;;) {
    const system_socket::Moved moved = once();
    switch (moved.kind) {
      case system_socket::Moved::Kind::Bytes:
        return moved.bytes;
      case system_socket::Moved::Kind::WouldBlock:
        if (!WaitReady(socket, direction.readiness, deadline)) throw EHttpError(direction.timedOut);
        break;
      case system_socket::Moved::Kind::Failed:
        throw EHttpError(direction.failed + system_socket::ErrorText(moved.error));
    }
  }
}

struct RaiseStop {
  system_socket::Socket* socket;
  void operator()() const noexcept { system_socket::RaiseStop(*socket); }
};

}  // namespace

struct SocketConnection::State {
  explicit State(std::stop_token token) : stop(std::move(token)) {
    system_socket::Fault fault;
    socket = system_socket::Make(stop.stop_possible(), fault);
    if (!socket) ThrowFault(fault);
    if (stop.stop_possible()) callback.emplace(stop, RaiseStop{socket.get()});
  }

  // A socket that never has to wait (a server that sends fast) still obeys a stop.
  void ThrowIfStopped() const {
    if (stop.stop_requested()) throw EHttpError(kStopped);
  }

  std::stop_token stop;
  system_socket::SocketPtr socket;
  // Last, so that it goes first: its destruction waits for a callback in progress, before
  // what the callback raises is closed.
  std::optional<std::stop_callback<RaiseStop>> callback;
};

std::vector<SocketAddress> ResolveHost(const std::string& host, int port) {
  RequireSockets();
  std::string why;
  std::optional<std::vector<SocketAddress>> addresses = system_socket::Resolve(host, port, why);
  if (!addresses) throw EHttpError("Cannot resolve host " + host + ": " + why);
  return std::move(*addresses);
}

std::optional<std::vector<SocketAddress>> LiteralAddress(const std::string& host, int port) {
  RequireSockets();
  std::string why;
  return system_socket::Resolve(host, port, why, true);
}

SocketConnection SocketConnection::Connect(const std::vector<SocketAddress>& addresses,
                                           Deadline deadline, std::stop_token stop) {
  RequireSockets();
  auto state = std::make_unique<State>(std::move(stop));
  state->ThrowIfStopped();
  ConnectToOneOf(addresses, deadline, [&state](const SocketAddress& address, Deadline until) {
    std::optional<ConnectFailure> failure = ConnectOne(*state->socket, address, until);
    if (failure) system_socket::Close(*state->socket);
    return failure;
  });
  return SocketConnection(std::move(state));
}

SocketConnection::SocketConnection(std::unique_ptr<State> state) : state_(std::move(state)) {}

SocketConnection::SocketConnection(SocketConnection&& other) noexcept = default;

SocketConnection::~SocketConnection() = default;

void SocketConnection::SendAll(std::string_view bytes, Deadline deadline) {
  state_->ThrowIfStopped();
  system_socket::Socket& socket = *state_->socket;
  while (!bytes.empty()) {
    bytes.remove_prefix(
        Transfer(socket, kSending, deadline, [&] { return system_socket::Send(socket, bytes); }));
  }
}

std::size_t SocketConnection::Receive(char* buffer, std::size_t size, Deadline deadline) {
  state_->ThrowIfStopped();
  system_socket::Socket& socket = *state_->socket;
  return Transfer(socket, kReceiving, deadline,
                  [&] { return system_socket::Receive(socket, buffer, size); });
}

}  // namespace tolvane::http
