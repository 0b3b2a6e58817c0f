// WinSock 2. Each socket reports its events to an event object (WSAEventSelect), so that a
// wait can also wake on the stop event; a refused or failed connect comes back with its
// error code, which a plain poll of older Windows does not give.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cwctype>
#include <optional>
#include <string>
#include <utility>

#include "http/connect_attempts.h"
#include "http/socket_connection.h"
#include "text/cp932_wide.h"
#include "text/exceptions.h"

namespace tolvane::http {
namespace {

// The system's words for a WinSock error in English, as the rest of the message is; the
// number where Windows has no English words for it (a system without its English texts).
std::string SystemError(int error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
      reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring words = length != 0 ? std::wstring(text, length) : std::wstring();
  LocalFree(text);
  // Windows ends its sentences with a full stop and a line break; the error follows a colon.
  while (!words.empty() && (std::iswspace(words.back()) || words.back() == L'.')) words.pop_back();
  const std::optional<AnsiString> cp932 = rtl::Cp932FromWide(words);
  if (words.empty() || !cp932) return "WinSock error " + std::to_string(error);
  return *cp932;
}

// WinSock is started once, on the first use of a socket, and left running until the
// process ends: a connection may still be closing on another thread when main returns.
void RequireWinSock() {
  static const int error = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data);
  }();
  if (error != 0) throw EHttpError("Cannot start WinSock: " + SystemError(error));
}

// The milliseconds left until the deadline, rounded up so that a wait never returns early
// and spins; nullopt when it has passed.
std::optional<DWORD> MillisecondsLeft(Deadline deadline) {
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= Deadline::duration::zero()) return std::nullopt;
  return static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

class EventHandle {
 public:
  EventHandle() : handle_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (handle_ == nullptr)
      throw EHttpError("Cannot make an event: " + SystemError(GetLastError()));
  }
  EventHandle(const EventHandle&) = delete;
  EventHandle& operator=(const EventHandle&) = delete;
  ~EventHandle() { CloseHandle(handle_); }
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

class SocketHandle {
 public:
  explicit SocketHandle(SOCKET handle) : handle_(handle) {}
  SocketHandle(const SocketHandle&) = delete;
  SocketHandle& operator=(const SocketHandle&) = delete;
  ~SocketHandle() {
    if (handle_ != INVALID_SOCKET) closesocket(handle_);
  }
  SOCKET Get() const { return handle_; }
  SOCKET Release() { return std::exchange(handle_, INVALID_SOCKET); }

 private:
  SOCKET handle_;
};

// An event set once stop is requested, so that a wait on a socket can wait on the request
// too, without a time slice.
class StopWaker {
 public:
  explicit StopWaker(const std::stop_token& stop) {
    if (!stop.stop_possible()) return;
    event_.emplace();
    callback_.emplace(stop, SetStopEvent{event_->Get()});
  }
  StopWaker(const StopWaker&) = delete;
  StopWaker& operator=(const StopWaker&) = delete;
  ~StopWaker() { callback_.reset(); }  // waits for a callback in progress before the event goes

  // Set once stop is requested; null when it never can be.
  HANDLE Handle() const { return event_ ? event_->Get() : nullptr; }

 private:
  struct SetStopEvent {
    HANDLE event;
    void operator()() const noexcept { SetEvent(event); }
  };

  std::optional<EventHandle> event_;
  std::optional<std::stop_callback<SetStopEvent>> callback_;
};

// Waits until one of the socket's events comes; false when the deadline passed first.
// Throws EHttpError when stop was requested. error receives the event's error code.
bool WaitForEvent(SOCKET socket, HANDLE socketEvent, long events, int eventBit, Deadline deadline,
                  const StopWaker& waker, int& error) {
  for (;;) {
    const std::optional<DWORD> left = MillisecondsLeft(deadline);
    if (!left) return false;
    const HANDLE handles[] = {socketEvent, waker.Handle()};
    const DWORD count = waker.Handle() != nullptr ? 2 : 1;
    const DWORD woken = WaitForMultipleObjects(count, handles, FALSE, *left);
    if (woken == WAIT_OBJECT_0 + 1) throw EHttpError("The request was stopped");
    if (woken == WAIT_TIMEOUT) continue;
    if (woken != WAIT_OBJECT_0) throw EHttpError("Wait failed: " + SystemError(GetLastError()));
    WSANETWORKEVENTS happened{};
    if (WSAEnumNetworkEvents(socket, socketEvent, &happened) != 0)
      throw EHttpError("Socket events failed: " + SystemError(WSAGetLastError()));
    if ((happened.lNetworkEvents & events) != 0) {
      error = (happened.lNetworkEvents & (1L << eventBit)) != 0 ? happened.iErrorCode[eventBit] : 0;
      return true;
    }
  }
}

std::optional<ConnectFailure> FailureOf(int error) {
  if (error == 0) return std::nullopt;
  if (error == WSAETIMEDOUT) return ConnectFailure{.timedOut = true, .reason = {}};
  return ConnectFailure{.timedOut = false, .reason = SystemError(error)};
}

}  // namespace

struct SocketConnection::State {
  explicit State(const std::stop_token& token) : stop(token), waker(token) {}
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    if (handle != INVALID_SOCKET) closesocket(handle);
  }

  // A socket that never has to wait (a server that sends fast) still obeys a stop.
  void ThrowIfStopped() const {
    if (stop.stop_requested()) throw EHttpError("The request was stopped");
  }

  // Connects one address; the error code on failure, 0 on success.
  int TryConnect(SOCKET socket, const SocketAddress& address, Deadline deadline) {
    if (WSAEventSelect(socket, event.Get(), FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE) != 0)
      return WSAGetLastError();
    const auto* target = reinterpret_cast<const sockaddr*>(address.bytes.data());
    if (connect(socket, target, static_cast<int>(address.bytes.size())) == 0) return 0;
    const int error = WSAGetLastError();
    if (error != WSAEWOULDBLOCK) return error;
    int connectError = 0;
    if (!WaitForEvent(socket, event.Get(), FD_CONNECT, FD_CONNECT_BIT, deadline, waker,
                      connectError))
      return WSAETIMEDOUT;
    return connectError;
  }

  // Waits after an operation would have blocked; false when the deadline passed first.
  bool WaitReady(long events, Deadline deadline) {
    int ignored = 0;
    return WaitForEvent(handle, event.Get(), events | FD_CLOSE, FD_CLOSE_BIT, deadline, waker,
                        ignored);
  }

  SOCKET handle = INVALID_SOCKET;
  std::stop_token stop;
  StopWaker waker;
  EventHandle event;
};

std::vector<SocketAddress> ResolveHost(const std::string& host, int port) {
  RequireWinSock();
  const std::optional<std::wstring> wideHost = rtl::WideFromCp932(host);
  if (!wideHost) throw EHttpError("Cannot resolve host " + host + ": not code page 932");
  ADDRINFOW hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  ADDRINFOW* found = nullptr;
  const int status = GetAddrInfoW(wideHost->c_str(), std::to_wstring(port).c_str(), &hints, &found);
  if (status != 0) throw EHttpError("Cannot resolve host " + host + ": " + SystemError(status));
  std::vector<SocketAddress> addresses;
  for (const ADDRINFOW* entry = found; entry != nullptr; entry = entry->ai_next) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(entry->ai_addr);
    const SocketFamily family = entry->ai_family == AF_INET    ? SocketFamily::IPv4
                                : entry->ai_family == AF_INET6 ? SocketFamily::IPv6
                                                               : SocketFamily::Other;
    addresses.push_back({{bytes, bytes + entry->ai_addrlen}, family});
  }
  FreeAddrInfoW(found);
  return addresses;
}

SocketConnection SocketConnection::Connect(const std::vector<SocketAddress>& addresses,
                                           Deadline deadline, std::stop_token stop) {
  RequireWinSock();
  auto state = std::make_unique<State>(stop);
  state->ThrowIfStopped();
  ConnectToOneOf(addresses, deadline, [&state](const SocketAddress& address, Deadline until) {
    const auto* target = reinterpret_cast<const sockaddr*>(address.bytes.data());
    // Not inherited: another thread may start a program at any moment.
    SocketHandle socket(WSASocketW(target->sa_family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                   WSA_FLAG_NO_HANDLE_INHERIT));
    if (socket.Get() == INVALID_SOCKET) return FailureOf(WSAGetLastError());
    const int error = state->TryConnect(socket.Get(), address, until);
    if (error == 0) {
      state->handle = socket.Release();
    } else {
      // The event of the next attempt must not carry this socket's last events.
      ResetEvent(state->event.Get());
    }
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
    const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 20));
    const int sent = send(state_->handle, bytes.data(), chunk, 0);
    if (sent != SOCKET_ERROR) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    } else if (WSAGetLastError() == WSAEWOULDBLOCK) {
      if (!state_->WaitReady(FD_WRITE, deadline)) throw EHttpError("Timed out sending the request");
    } else {
      throw EHttpError("Cannot send the request: " + SystemError(WSAGetLastError()));
    }
  }
}

std::size_t SocketConnection::Receive(char* buffer, std::size_t size, Deadline deadline) {
  state_->ThrowIfStopped();
  const int chunk = static_cast<int>(std::min<std::size_t>(size, 1 << 20));
  for (;;) {
    const int received = recv(state_->handle, buffer, chunk, 0);
    if (received != SOCKET_ERROR) return static_cast<std::size_t>(received);
    if (WSAGetLastError() != WSAEWOULDBLOCK)
      throw EHttpError("Cannot receive the reply: " + SystemError(WSAGetLastError()));
    if (!state_->WaitReady(FD_READ, deadline)) throw EHttpError("Timed out waiting for the reply");
  }
}

}  // namespace tolvane::http
