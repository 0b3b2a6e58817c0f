/*
 * Carries the sockets of the test servers on POSIX descriptors. A handle is a descriptor widened
 * to an unsigned integer; one StreamSocket owns it at a time, and moves leave the source empty.
 * Receive and Send turn a failed call into kWouldBlock or kFailed, and after kWouldBlock the
 * caller goes to WaitFor, which sleeps in poll until the socket, the stop pipe or the deadline
 * ends the wait. Failures to create, bind, connect or listen throw std::system_error with the
 * errno of the call.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "tests/support/stream_socket.h"

namespace tolvane::test {
namespace {

[[noreturn]] void ThrowSystemError(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

// Undoes the widening: kNoHandle is all ones and comes back as -1, which system calls refuse as a
// bad descriptor.
int Fd(StreamSocket::Handle handle) { return static_cast<int>(handle); }

// Whether the call that just failed only has to wait and be made again.
bool MayRetry() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

// Reads errno through MayRetry, so no other call may come between the one that failed and this. A
// count of 0 passes through unchanged.
std::ptrdiff_t Moved(ssize_t bytes) {
  if (bytes >= 0) return bytes;
  return MayRetry() ? StreamSocket::kWouldBlock : StreamSocket::kFailed;
}

}  // namespace

bool ResetsReachTheClient() { return true; }

StreamSocket StreamSocket::Bound(const std::string& address) {
  sockaddr_storage storage{};
  socklen_t length = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
  if (::inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    length = sizeof *v4;
  } else if (::inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    length = sizeof *v6;
  } else {
    ThrowSystemError(EINVAL, "not an address: " + address);
  }
  const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) ThrowSystemError(errno, "socket");
  // Owns the descriptor from here, so a throw below closes it. The errno is read as an argument,
  // before that close can change it.
  StreamSocket socket(static_cast<Handle>(fd));
  if (::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0) {
    ThrowSystemError(errno, "bind " + address);
  }
  return socket;
}

StreamSocket StreamSocket::ConnectedTo(const std::vector<unsigned char>& address) {
  const auto* target = reinterpret_cast<const sockaddr*>(address.data());
  const int fd = ::socket(target->sa_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) ThrowSystemError(errno, "socket");
  StreamSocket socket(static_cast<Handle>(fd));
  if (::connect(fd, target, static_cast<socklen_t>(address.size())) != 0) {
    ThrowSystemError(errno, "connect");
  }
  return socket;
}

StreamSocket::StreamSocket(StreamSocket&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)) {}

StreamSocket& StreamSocket::operator=(StreamSocket&& other) noexcept {
  // The replaced handle moves into old, which closes it on return. Assigning a socket that holds 5
  // to itself takes out the 5, leaves kNoHandle, then swaps the 5 back in, so old gets kNoHandle
  // and closes nothing.
  StreamSocket old(std::exchange(handle_, std::exchange(other.handle_, kNoHandle)));
  return *this;
}

StreamSocket::~StreamSocket() {
  if (IsOpen()) ::close(Fd(handle_));
}

bool StreamSocket::IsOpen() const { return handle_ != kNoHandle; }

std::vector<unsigned char> StreamSocket::LocalAddress() const {
  sockaddr_storage storage{};
  socklen_t length = sizeof storage;
  if (::getsockname(Fd(handle_), reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
    ThrowSystemError(errno, "getsockname");
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(&storage);
  return {bytes, bytes + length};
}

int StreamSocket::Port() const {
  const std::vector<unsigned char> address = LocalAddress();
  const auto* generic = reinterpret_cast<const sockaddr*>(address.data());
  // Ports are kept in network byte order: the bytes 1F 90 are port 8080 on every machine.
  return ntohs(generic->sa_family == AF_INET
                   ? reinterpret_cast<const sockaddr_in*>(generic)->sin_port
                   : reinterpret_cast<const sockaddr_in6*>(generic)->sin6_port);
}

void StreamSocket::Listen(int backlog) {
  if (::listen(Fd(handle_), backlog) != 0) ThrowSystemError(errno, "listen");
}

void StreamSocket::MakeNonBlocking() {
  ::fcntl(Fd(handle_), F_SETFL, ::fcntl(Fd(handle_), F_GETFL) | O_NONBLOCK);
}

StreamSocket StreamSocket::Accept() const {
  // Any failure, not just an empty queue, gives a socket that is not open. Both flags are set here
  // because the listening socket's own are not passed on.
  const int fd = ::accept4(Fd(handle_), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  return fd >= 0 ? StreamSocket(static_cast<Handle>(fd)) : StreamSocket();
}

std::ptrdiff_t StreamSocket::Receive(char* buffer, std::size_t size) const {
  return Moved(::recv(Fd(handle_), buffer, size, 0));
}

std::ptrdiff_t StreamSocket::Send(std::string_view bytes) const {
  // Without MSG_NOSIGNAL, sending to a peer that has gone would raise SIGPIPE and end the test
  // program; with it the call fails and gives kFailed.
  return Moved(::send(Fd(handle_), bytes.data(), bytes.size(), MSG_NOSIGNAL));
}

void StreamSocket::ResetOnClose() const {
  const linger abort{1, 0};
  ::setsockopt(Fd(handle_), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
}

void StreamSocket::ShutdownSending() const { ::shutdown(Fd(handle_), SHUT_WR); }

StopSignal::StopSignal() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) ThrowSystemError(errno, "pipe");
  readEnd_ = StreamSocket(static_cast<StreamSocket::Handle>(ends[0]));
  writeEnd_ = StreamSocket(static_cast<StreamSocket::Handle>(ends[1]));
}

StopSignal::~StopSignal() = default;

// The one byte wakes waits that begin after it as well as those in progress, because poll reports
// a state and not a change.
void StopSignal::Set() {
  const char stop = 0;
  [[maybe_unused]] const auto written = ::write(Fd(writeEnd_.handle_), &stop, 1);
}

Woken WaitFor(const StreamSocket& socket, Readiness readiness, const StopSignal* stop,
              std::optional<std::chrono::steady_clock::time_point> deadline) {
  const short events = readiness == Readiness::kReadable ? POLLIN : POLLOUT;
  // poll passes over an entry of -1.
  pollfd entries[] = {{Fd(socket.handle_), events, 0},
                      {stop != nullptr ? Fd(stop->readEnd_.handle_) : -1, POLLIN, 0}};
  for (;;) {
    int timeout = -1;
    if (deadline) {
      // Worked out again on each pass, so interrupted waits do not add up past the deadline. With
      // 0.4 ms left the timeout becomes 1, where 0 would return at once.
      const auto left = *deadline - std::chrono::steady_clock::now();
      if (left <= decltype(left)::zero()) return Woken::kTimedOut;
      // Rounded up, so that poll never returns early and spins.
      timeout = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }
    const int ready = ::poll(entries, 2, timeout);
    // A signal or a timeout sets no events and goes round again; the next pass then finds whether
    // the deadline has gone.
    if (ready < 0 && errno != EINTR) return Woken::kFailed;
    // The stop is looked at first, so a socket that is busy all the time cannot hide it. Errors
    // and hang-ups count as kReady too, and the next send or receive then tells what happened.
    if (entries[1].revents != 0) return Woken::kStopped;
    if (entries[0].revents != 0) return Woken::kReady;
  }
}

}  // namespace tolvane::test
