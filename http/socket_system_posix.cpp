// The connection's socket steps on POSIX systems (socket_system.h): a non-blocking socket,
// waited on with poll beside the read end of a pipe that a stop writes to, so that poll wakes
// on either without a time slice.
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "http/socket_system.h"

namespace tolvane::http::system_socket {
namespace {

#ifdef MSG_NOSIGNAL
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;  // SO_NOSIGPIPE, set on the socket, keeps SIGPIPE away
#endif

void CloseIfOpen(int& handle) {
  if (handle >= 0) ::close(handle);
  handle = -1;
}

}  // namespace

struct Socket {
  int handle = -1;
  // Read end, write end; -1 when no stop can come, which poll passes over.
  int stopPipe[2] = {-1, -1};
};

void FreeSocket::operator()(Socket* socket) const noexcept {
  CloseIfOpen(socket->handle);
  for (int& end : socket->stopPipe) CloseIfOpen(end);
  delete socket;
}

std::string ErrorText(Error error) { return std::strerror(error); }

bool IsTimeOut(Error error) { return error == ETIMEDOUT; }

bool Start(Fault&) { return true; }

std::optional<std::vector<SocketAddress>> Resolve(const std::string& host, int port,
                                                  std::string& why, bool literalOnly) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | (literalOnly ? AI_NUMERICHOST : 0);
  addrinfo* found = nullptr;
  const int status = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (status != 0) {
    why = ::gai_strerror(status);
    return std::nullopt;
  }
  std::vector<SocketAddress> addresses = AddressesOf(found, AF_INET, AF_INET6);
  ::freeaddrinfo(found);
  return addresses;
}

SocketPtr Make(bool stoppable, Fault& fault) {
  SocketPtr socket(new Socket);
  if (stoppable && ::pipe2(socket->stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    fault = {"Cannot make a pipe", errno};
    return nullptr;
  }
  return socket;
}

void RaiseStop(Socket& socket) noexcept {
  const char byte = 0;
  [[maybe_unused]] const auto written = ::write(socket.stopPipe[1], &byte, 1);
}

Error Open(Socket& socket, const SocketAddress& address) {
  const auto* target = reinterpret_cast<const sockaddr*>(address.bytes.data());
  // Close-on-exec from the start: another thread may start a program at any moment.
  socket.handle = ::socket(target->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (socket.handle < 0) return errno;
#ifdef SO_NOSIGPIPE
  const int on = 1;
  ::setsockopt(socket.handle, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
  return 0;
}

Error Connect(Socket& socket, const SocketAddress& address, bool& pending) {
  const auto* target = reinterpret_cast<const sockaddr*>(address.bytes.data());
  pending = false;
  if (::connect(socket.handle, target, static_cast<socklen_t>(address.bytes.size())) == 0) return 0;
  if (errno != EINPROGRESS && errno != EINTR) return errno;
  pending = true;
  return 0;
}

Error ConnectResult(const Socket& socket) {
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(socket.handle, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
  return error;
}

void Close(Socket& socket) { CloseIfOpen(socket.handle); }

Woken Wait(Socket& socket, Readiness readiness, int milliseconds, Fault& fault) {
  const short events = readiness == Readiness::Readable ? POLLIN : POLLOUT;
  pollfd entries[] = {{socket.handle, events, 0}, {socket.stopPipe[0], POLLIN, 0}};
  const int ready = ::poll(entries, 2, milliseconds);
  if (entries[1].revents != 0) return Woken::Stopped;
  if (ready > 0) return Woken::Ready;
  if (ready < 0 && errno != EINTR) {
    fault = {"poll failed", errno};
    return Woken::Failed;
  }
  return Woken::NotYet;
}

namespace {

// What a send or receive that returned count found; an interrupted one is tried again.
std::optional<Moved> MovedBy(ssize_t count) {
  if (count >= 0)
    return Moved{.kind = Moved::Kind::Bytes, .bytes = static_cast<std::size_t>(count), .error = 0};
  if (errno == EAGAIN || errno == EWOULDBLOCK)
    return Moved{.kind = Moved::Kind::WouldBlock, .bytes = 0, .error = 0};
  if (errno == EINTR) return std::nullopt;
  return Moved{.kind = Moved::Kind::Failed, .bytes = 0, .error = errno};
}

}  // namespace

Moved Send(Socket& socket, std::string_view bytes) {
  for (;;) {
    const std::optional<Moved> sent =
        MovedBy(::send(socket.handle, bytes.data(), bytes.size(), kSendFlags));
    if (sent) return *sent;
  }
}

Moved Receive(Socket& socket, char* buffer, std::size_t size) {
  for (;;) {
    const std::optional<Moved> received = MovedBy(::recv(socket.handle, buffer, size, 0));
    if (received) return *received;
  }
}

}  // namespace tolvane::http::system_socket
