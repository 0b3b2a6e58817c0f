#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::test {

class StreamSocket;
class StopSignal;
enum class Readiness { kReadable, kWritable };
enum class Woken { kReady, kStopped, kTimedOut, kFailed };

// Waits until the socket is readable (data or a close) or writable, the stop (when given) is
// set, or the deadline (when given) passes.
Woken WaitFor(const StreamSocket& socket, Readiness readiness, const StopSignal* stop,
              std::optional<std::chrono::steady_clock::time_point> deadline);

// Whether a reset by the peer reaches a client socket of this system as an error. Under Wine
// a reset after data reaches the client as an orderly close: recv gives the data, then 0,
// and the close event carries no error.
bool ResetsReachTheClient();

// A stream socket of the test servers, closed when destroyed. Every system call of the test
// servers lives behind this header, in stream_socket_posix.cpp and stream_socket_win32.cpp.
// Sockets are not inherited by programs a test starts.
class StreamSocket {
 public:
  // Wide enough for a POSIX descriptor and for a WinSock SOCKET.
  using Handle = std::uintptr_t;

  // A socket bound to address ("127.0.0.1" or "::1") on a port the system picks. Throws
  // std::system_error when the address cannot be bound.
  static StreamSocket Bound(const std::string& address);
  // A blocking socket connected to address (in the form LocalAddress gives).
  static StreamSocket ConnectedTo(const std::vector<unsigned char>& address);

  StreamSocket() = default;  // no socket
  StreamSocket(StreamSocket&& other) noexcept;
  StreamSocket& operator=(StreamSocket&& other) noexcept;
  StreamSocket(const StreamSocket&) = delete;
  StreamSocket& operator=(const StreamSocket&) = delete;
  ~StreamSocket();

  bool IsOpen() const;
  int Port() const;
  // The address the socket is bound to, in the system's own socket address form.
  std::vector<unsigned char> LocalAddress() const;

  // Throws std::system_error when the socket cannot listen.
  void Listen(int backlog);
  void MakeNonBlocking();
  // A non-blocking connection taken from a listening socket; none while none waits.
  StreamSocket Accept() const;

  // What a send or receive that moved no bytes found.
  static constexpr std::ptrdiff_t kWouldBlock = -1;  // the socket has to be waited for
  static constexpr std::ptrdiff_t kFailed = -2;      // the connection is broken
  // Bytes received; 0 once the peer has closed the connection.
  std::ptrdiff_t Receive(char* buffer, std::size_t size) const;
  std::ptrdiff_t Send(std::string_view bytes) const;

  // Makes the close a reset (a linger of zero) in place of an orderly close.
  void ResetOnClose() const;
  void ShutdownSending() const;

 private:
  friend class StopSignal;
  friend Woken WaitFor(const StreamSocket&, Readiness, const StopSignal*,
                       std::optional<std::chrono::steady_clock::time_point>);
  static constexpr Handle kNoHandle = ~Handle{0};
  explicit StreamSocket(Handle handle) : handle_(handle) {}

  Handle handle_ = kNoHandle;
};

// Once set, wakes every wait it is given, for good.
class StopSignal {
 public:
  StopSignal();  // throws std::system_error
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;
  ~StopSignal();
  void Set();

 private:
  friend Woken WaitFor(const StreamSocket&, Readiness, const StopSignal*,
                       std::optional<std::chrono::steady_clock::time_point>);
  // A pipe on POSIX, a connected pair of loopback sockets on Windows (whose waits take
  // sockets only). Set writes a byte that is never read, so the read end stays readable.
  StreamSocket readEnd_;
  StreamSocket writeEnd_;
};

}  // namespace tolvane::test
