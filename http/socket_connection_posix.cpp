#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "http/connect_attempts.h"
#include "http/socket_connection.h"
#include "text/exceptions.h"

namespace tolvane::http {
namespace {

#ifdef MSG_NOSIGNAL
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;  // SO_NOSIGPIPE, set on the socket, keeps SIGPIPE away
#endif

std::string SystemError(int error) { return std::strerror(error); }

// The milliseconds left until the deadline, rounded up so that poll never returns early
// and spins; -1 when it has passed.
int MillisecondsLeft(Deadline deadline) {
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= Deadline::duration::zero()) return -1;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

class SocketHandle {
 public:
  explicit SocketHandle(int handle) : handle_(handle) {}
  SocketHandle(const SocketHandle&) = delete;
  SocketHandle& operator=(const SocketHandle&) = delete;
  ~SocketHandle() {
    if (handle_ >= 0) ::close(handle_);
  }
  int Get() const { return handle_; }
  int Release() { return std::exchange(handle_, -1); }

 private:
  int handle_;
};

// Makes a stop request readable on a pipe, so that a wait on a socket can wait on the
// request too: poll wakes on either, without a time slice.
class StopWaker {
 public:
  explicit StopWaker(const std::stop_token& stop) {
    if (!stop.stop_possible()) return;
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
      throw EHttpError("Cannot make a pipe: " + SystemError(errno));
    }
    callback_.emplace(stop, WriteByte{pipe_[1]});
  }
  StopWaker(const StopWaker&) = delete;
  StopWaker& operator=(const StopWaker&) = delete;
  ~StopWaker() {
    callback_.reset();  // waits for a callback in progress before the pipe goes
    for (const int end : pipe_) {
      if (end >= 0) ::close(end);
    }
  }

  // Readable once stop is requested; -1, which poll passes over, when it never can be.
  int Handle() const { return pipe_[0]; }

 private:
  struct WriteByte {
    int handle;
    void operator()() const noexcept {
      const char byte = 0;
      [[maybe_unused]] const auto written = ::write(handle, &byte, 1);
    }
  };

  int pipe_[2] = {-1, -1};
  std::optional<std::stop_callback<WriteByte>> callback_;
};

// Waits until the socket is ready for events; false when the deadline passed first.
// Throws EHttpError when stop was requested.
bool WaitReady(int handle, short events, Deadline deadline, const StopWaker& waker) {
  for (;;) {
    const int left = MillisecondsLeft(deadline);
    if (left < 0) return false;
    pollfd entries[] = {{handle, events, 0}, {waker.Handle(), POLLIN, 0}};
    const int ready = ::poll(entries, 2, left);
    if (entries[1].revents != 0) throw EHttpError("The request was stopped");
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) throw EHttpError("poll failed: " + SystemError(errno));
  }
}

// Connects one address; the error number on failure, 0 on success.
int TryConnect(SocketHandle& socket, const SocketAddress& address, Deadline deadline,
               const StopWaker& waker) {
  const int handle = socket.Get();
#ifdef SO_NOSIGPIPE
  const int on = 1;
  ::setsockopt(handle, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
  const auto* target = reinterpret_cast<const sockaddr*>(address.bytes.data());
  if (::connect(handle, target, static_cast<socklen_t>(address.bytes.size())) == 0) return 0;
  if (errno != EINPROGRESS && errno != EINTR) return errno;
  if (!WaitReady(handle, POLLOUT, deadline, waker)) return ETIMEDOUT;
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
  return error;
}

std::optional<ConnectFailure> FailureOf(int error) {
  if (error == 0) return std::nullopt;
  if (error == ETIMEDOUT) return ConnectFailure{.timedOut = true, .reason = {}};
  return ConnectFailure{.timedOut = false, .reason = SystemError(error)};
}

}  // namespace

struct SocketConnection::State {
  explicit State(const std::stop_token& token) : stop(token), waker(token) {}
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    if (handle >= 0) ::close(handle);
  }

  // A socket that never has to wait (a server that sends fast) still obeys a stop.
  void ThrowIfStopped() const {
    if (stop.stop_requested()) throw EHttpError("The request was stopped");
  }

  int handle = -1;
  std::stop_token stop;
  StopWaker waker;
};

std::vector<SocketAddress> ResolveHost(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const int status = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (status != 0) {
    throw EHttpError("Cannot resolve host " + host + ": " + ::gai_strerror(status));
  }
  std::vector<SocketAddress> addresses;
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(entry->ai_addr);
    const SocketFamily family = entry->ai_family == AF_INET    ? SocketFamily::IPv4
                                : entry->ai_family == AF_INET6 ? SocketFamily::IPv6
                                                               : SocketFamily::Other;
    addresses.push_back({{bytes, bytes + entry->ai_addrlen}, family});
  }
  ::freeaddrinfo(found);
  return addresses;
}

SocketConnection SocketConnection::Connect(const std::vector<SocketAddress>& addresses,
                                           Deadline deadline, std::stop_token stop) {
  auto state = std::make_unique<State>(stop);
  state->ThrowIfStopped();
  ConnectToOneOf(addresses, deadline, [&state](const SocketAddress& address, Deadline until) {
    const auto* target = reinterpret_cast<const sockaddr*>(address.bytes.data());
    // Close-on-exec from the start: another thread may start a program at any moment.
    SocketHandle socket(::socket(target->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.Get() < 0) return FailureOf(errno);
    const int error = TryConnect(socket, address, until, state->waker);
    if (error == 0) state->handle = socket.Release();
    return FailureOf(error);
  });
  return SocketConnection(std::move(state));
}

SocketConnection::SocketConnection(std::unique_ptr<State> state) : state_(std::move(state)) {}

SocketConnection::SocketConnection(SocketConnection&& other) noexcept = default;

SocketConnection::~SocketConnection() = default;

void SocketConnection::SendAll(std::string_view bytes, Deadline deadline) {
  state_->ThrowIfStopped();
  while (!bytes.empty()) {
    const auto sent = ::send(state_->handle, bytes.data(), bytes.size(), kSendFlags);
    if (sent >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitReady(state_->handle, POLLOUT, deadline, state_->waker)) {
        throw EHttpError("Timed out sending the request");
      }
    } else if (errno != EINTR) {
      throw EHttpError("Cannot send the request: " + SystemError(errno));
    }
  }
}

std::size_t SocketConnection::Receive(char* buffer, std::size_t size, Deadline deadline) {
  state_->ThrowIfStopped();
  for (;;) {
    const auto received = ::recv(state_->handle, buffer, size, 0);
    if (received >= 0) return static_cast<std::size_t>(received);
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitReady(state_->handle, POLLIN, deadline, state_->waker)) {
        throw EHttpError("Timed out waiting for the reply");
      }
    } else if (errno != EINTR) {
      throw EHttpError("Cannot receive the reply: " + SystemError(errno));
    }
  }
}

}  // namespace tolvane::http
