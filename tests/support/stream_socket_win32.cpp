// WinSock 2. Waits are WSAPoll on sockets alone, so the stop is a pair of loopback sockets.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

#include "tests/support/stream_socket.h"

namespace tolvane::test {
namespace {

// WinSock's codes are Windows error numbers, which belong to system_category; generic_category is
// for errno values.
[[noreturn]] void ThrowSystemError(int error, const std::string& what) {
  throw std::system_error(error, std::system_category(), what);
}

SOCKET Native(StreamSocket::Handle handle) { return static_cast<SOCKET>(handle); }

// The client starts WinSock on its first request, which may come after the server's.
void RequireWinSock() {
  // The static runs WSAStartup once, even when several threads arrive together. Its result is
  // kept, so after a failure each later call throws the same error without trying again.
  static const int error = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data);
  }();
  if (error != 0) ThrowSystemError(error, "WSAStartup");
}

SOCKET NewSocket(int family) {
  RequireWinSock();
  // The flag makes the handle non-inheritable from its creation, leaving no moment in which a
  // program started by another thread could receive it.
  const SOCKET socket =
      WSASocketW(family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (socket == INVALID_SOCKET) ThrowSystemError(WSAGetLastError(), "socket");
  return socket;
}

// WinSock leaves errno alone and keeps its error per thread, so WSAGetLastError has to be asked
// before another WinSock call replaces the answer.
std::ptrdiff_t Moved(int bytes) {
  if (bytes != SOCKET_ERROR) return bytes;
  return WSAGetLastError() == WSAEWOULDBLOCK ? StreamSocket::kWouldBlock : StreamSocket::kFailed;
}

}  // namespace

bool ResetsReachTheClient() {
  // Wine's ntdll exports this function and that of Windows does not, so a null pointer means
  // Windows itself. The DLL is loaded in every process, so its handle can be looked up without
  // loading it.
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr;
}

StreamSocket StreamSocket::Bound(const std::string& address) {
  sockaddr_storage storage{};
  int length = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
  if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    length = sizeof *v4;
  } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    length = sizeof *v6;
  } else {
    ThrowSystemError(WSAEINVAL, "not an address: " + address);
  }
  // The handle has an owner before bind is tried, so a failure closes it on the way out, after the
  // error code has been read.
  StreamSocket socket(static_cast<Handle>(NewSocket(storage.ss_family)));
  if (bind(Native(socket.handle_), reinterpret_cast<sockaddr*>(&storage), length) != 0) {
    ThrowSystemError(WSAGetLastError(), "bind " + address);
  }
  return socket;
}

StreamSocket StreamSocket::ConnectedTo(const std::vector<unsigned char>& address) {
  const auto* target = reinterpret_cast<const sockaddr*>(address.data());
  StreamSocket socket(static_cast<Handle>(NewSocket(target->sa_family)));
  if (connect(Native(socket.handle_), target, static_cast<int>(address.size())) != 0) {
    ThrowSystemError(WSAGetLastError(), "connect");
  }
  return socket;
}

StreamSocket::StreamSocket(StreamSocket&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)) {}

StreamSocket& StreamSocket::operator=(StreamSocket&& other) noexcept {
  // The new handle is in place before old closes the former one. In a self-assignment old receives
  // kNoHandle, so the socket stays open.
  StreamSocket old(std::exchange(handle_, std::exchange(other.handle_, kNoHandle)));
  return *this;
}

StreamSocket::~StreamSocket() {
  if (IsOpen()) closesocket(Native(handle_));
}

bool StreamSocket::IsOpen() const { return handle_ != kNoHandle; }

// getsockname cuts length from the 128 bytes of sockaddr_storage to those in use, 16 for IPv4 and
// 28 for IPv6. ConnectedTo passes the vector's size to connect as the address length, so it must
// not hold the unused rest.
std::vector<unsigned char> StreamSocket::LocalAddress() const {
  sockaddr_storage storage{};
  int length = sizeof storage;
  if (getsockname(Native(handle_), reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
    ThrowSystemError(WSAGetLastError(), "getsockname");
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(&storage);
  return {bytes, bytes + length};
}

int StreamSocket::Port() const {
  const std::vector<unsigned char> address = LocalAddress();
  const auto* generic = reinterpret_cast<const sockaddr*>(address.data());
  return ntohs(generic->sa_family == AF_INET
                   ? reinterpret_cast<const sockaddr_in*>(generic)->sin_port
                   : reinterpret_cast<const sockaddr_in6*>(generic)->sin6_port);
}

void StreamSocket::Listen(int backlog) {
  if (listen(Native(handle_), backlog) != 0) ThrowSystemError(WSAGetLastError(), "listen");
}

void StreamSocket::MakeNonBlocking() {
  u_long on = 1;
  ioctlsocket(Native(handle_), FIONBIO, &on);
}

StreamSocket StreamSocket::Accept() const {
  const SOCKET accepted = accept(Native(handle_), nullptr, nullptr);
  if (accepted == INVALID_SOCKET) return StreamSocket();
  // accept takes no flags on Windows, so inheritance and blocking are both settled on the finished
  // handle.
  SetHandleInformation(reinterpret_cast<HANDLE>(accepted), HANDLE_FLAG_INHERIT, 0);
  StreamSocket socket(static_cast<Handle>(accepted));
  socket.MakeNonBlocking();
  return socket;
}

std::ptrdiff_t StreamSocket::Receive(char* buffer, std::size_t size) const {
  // WinSock takes the size as an int, so it is capped at 1 MiB before it is narrowed. A larger
  // buffer is filled by further calls.
  return Moved(
      recv(Native(handle_), buffer, static_cast<int>(std::min<std::size_t>(size, 1 << 20)), 0));
}

std::ptrdiff_t StreamSocket::Send(std::string_view bytes) const {
  // At most 1 MiB goes out in one call: of 3 MiB at least 2 are left, and the caller sends again
  // from the count returned.
  return Moved(send(Native(handle_), bytes.data(),
                    static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 20)), 0));
}

void StreamSocket::ResetOnClose() const {
  const linger abort{1, 0};
  setsockopt(Native(handle_), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort),
             sizeof abort);
}

void StreamSocket::ShutdownSending() const { shutdown(Native(handle_), SD_SEND); }

// The order lets one thread make both ends. The listening socket queues the connection, so the
// blocking connect finishes before accept is called. The listening socket closes on return, and
// the connected pair does not need it any more.
StopSignal::StopSignal() {
  StreamSocket listening = StreamSocket::Bound("127.0.0.1");
  listening.Listen(1);
  writeEnd_ = StreamSocket::ConnectedTo(listening.LocalAddress());
  // The plain accept is used because StreamSocket::Accept turns a failure into an empty socket and
  // would lose the error code. It also blocks until the connection is there.
  const SOCKET accepted = accept(Native(listening.handle_), nullptr, nullptr);
  if (accepted == INVALID_SOCKET) ThrowSystemError(WSAGetLastError(), "accept");
  SetHandleInformation(reinterpret_cast<HANDLE>(accepted), HANDLE_FLAG_INHERIT, 0);
  readEnd_ = StreamSocket(static_cast<StreamSocket::Handle>(accepted));
}

StopSignal::~StopSignal() = default;

void StopSignal::Set() {
  const char stop = 0;
  send(Native(writeEnd_.handle_), &stop, 1, 0);
}

Woken WaitFor(const StreamSocket& socket, Readiness readiness, const StopSignal* stop,
              std::optional<std::chrono::steady_clock::time_point> deadline) {
  const SHORT events = readiness == Readiness::kReadable ? POLLRDNORM : POLLWRNORM;
  WSAPOLLFD entries[] = {
      {Native(socket.handle_), events, 0},
      {stop != nullptr ? Native(stop->readEnd_.handle_) : INVALID_SOCKET, POLLRDNORM, 0}};
  // Without a stop, WSAPoll is given the first entry alone, so the INVALID_SOCKET in the second
  // never reaches it.
  const ULONG count = stop != nullptr ? 2 : 1;
  for (;;) {
    INT timeout = -1;
    if (deadline) {
      // Taken from the clock on each pass. With 250.2 ms left the wait is 251 ms, and the pass
      // after it finds nothing left and reports the timeout.
      const auto left = *deadline - std::chrono::steady_clock::now();
      if (left <= decltype(left)::zero()) return Woken::kTimedOut;
      // Rounded up, so that the wait never returns early and spins.
      timeout = static_cast<INT>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }
    if (WSAPoll(entries, count, timeout) == SOCKET_ERROR) return Woken::kFailed;
    // Tested before the socket, so that when both are ready the stop wins.
    if (count == 2 && entries[1].revents != 0) return Woken::kStopped;
    if (entries[0].revents != 0) return Woken::kReady;
  }
}

}  // namespace tolvane::test
