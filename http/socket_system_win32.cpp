// The connection's socket steps on Windows (socket_system.h), with WinSock 2. Each socket
// reports its events to an event object (WSAEventSelect), so that a wait can also wake on the
// stop's event; a refused or failed connect comes back with its error code, which a plain
// poll of older Windows does not give.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cwctype>
#include <utility>

#include "http/socket_system.h"
#include "text/cp932_wide.h"

namespace tolvane::http::system_socket {
namespace {

// The most bytes one send or receive moves: the calls count in int.
constexpr std::size_t kLargestChunk = 1 << 20;

HANDLE NewEvent() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }

Moved MovedBy(int count) {
  if (count != SOCKET_ERROR) {
    return Moved{.kind = Moved::Kind::Bytes, .bytes = static_cast<std::size_t>(count), .error = 0};
  }
  const int error = WSAGetLastError();
  if (error == WSAEWOULDBLOCK)
    return Moved{.kind = Moved::Kind::WouldBlock, .bytes = 0, .error = 0};
  return Moved{.kind = Moved::Kind::Failed, .bytes = 0, .error = error};
}

}  // namespace

struct Socket {
  SOCKET handle = INVALID_SOCKET;
  HANDLE socketEvent = nullptr;  // set by the socket's network events
  HANDLE stopEvent = nullptr;    // set by a stop; null when none can come
  int connectError = 0;          // what the last wait for the connection found
};

void FreeSocket::operator()(Socket* socket) const noexcept {
  if (socket->handle != INVALID_SOCKET) closesocket(socket->handle);
  for (const HANDLE event : {socket->socketEvent, socket->stopEvent}) {
    if (event != nullptr) CloseHandle(event);
  }
  delete socket;
}

// The system's words for a WinSock error in English, as the rest of the message is; the
// number where Windows has no English words for it (a system without its English texts).
std::string ErrorText(Error error) {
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

bool IsTimeOut(Error error) { return error == WSAETIMEDOUT; }

bool Start(Fault& fault) {
  static const int error = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data);
  }();
  if (error == 0) return true;
  fault = {"Cannot start WinSock", error};
  return false;
}

std::optional<std::vector<SocketAddress>> Resolve(const std::string& host, int port,
                                                  std::string& why, bool literalOnly) {
  const std::optional<std::wstring> wideHost = rtl::WideFromCp932(host);
  if (!wideHost) {
    why = "not code page 932";
    return std::nullopt;
  }
  ADDRINFOW hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | (literalOnly ? AI_NUMERICHOST : 0);
  ADDRINFOW* found = nullptr;
  const int status = GetAddrInfoW(wideHost->c_str(), std::to_wstring(port).c_str(), &hints, &found);
  if (status != 0) {
    why = ErrorText(status);
    return std::nullopt;
  }
  std::vector<SocketAddress> addresses = AddressesOf(found, AF_INET, AF_INET6);
  FreeAddrInfoW(found);
  return addresses;
}

SocketPtr Make(bool stoppable, Fault& fault) {
  SocketPtr socket(new Socket);
  socket->socketEvent = NewEvent();
  if (stoppable && socket->socketEvent != nullptr) socket->stopEvent = NewEvent();
  if (socket->socketEvent == nullptr || (stoppable && socket->stopEvent == nullptr)) {
    fault = {"Cannot make an event", static_cast<Error>(GetLastError())};
    return nullptr;
  }
  return socket;
}

void RaiseStop(Socket& socket) noexcept { SetEvent(socket.stopEvent); }

Error Open(Socket& socket, const SocketAddress& address) {
  const auto* target = reinterpret_cast<const sockaddr*>(address.bytes.data());
  // Not inherited: another thread may start a program at any moment.
  socket.handle = WSASocketW(target->sa_family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                             WSA_FLAG_NO_HANDLE_INHERIT);
  if (socket.handle == INVALID_SOCKET) return WSAGetLastError();
  // Makes the socket non-blocking, too.
  if (WSAEventSelect(socket.handle, socket.socketEvent,
                     FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE) != 0)
    return WSAGetLastError();
  return 0;
}

Error Connect(Socket& socket, const SocketAddress& address, bool& pending) {
  const auto* target = reinterpret_cast<const sockaddr*>(address.bytes.data());
  pending = false;
  if (connect(socket.handle, target, static_cast<int>(address.bytes.size())) == 0) return 0;
  const int error = WSAGetLastError();
  if (error != WSAEWOULDBLOCK) return error;
  socket.connectError = 0;
  pending = true;
  return 0;
}

Error ConnectResult(const Socket& socket) { return socket.connectError; }

void Close(Socket& socket) {
  if (socket.handle != INVALID_SOCKET) closesocket(socket.handle);
  socket.handle = INVALID_SOCKET;
  // The event of the next attempt must not carry this socket's last events.
  ResetEvent(socket.socketEvent);
}

Woken Wait(Socket& socket, Readiness readiness, int milliseconds, Fault& fault) {
  const HANDLE handles[] = {socket.socketEvent, socket.stopEvent};
  const DWORD count = socket.stopEvent != nullptr ? 2 : 1;
  const DWORD woken =
      WaitForMultipleObjects(count, handles, FALSE, static_cast<DWORD>(milliseconds));
  if (woken == WAIT_OBJECT_0 + 1) return Woken::Stopped;
  if (woken == WAIT_TIMEOUT) return Woken::NotYet;
  if (woken != WAIT_OBJECT_0) {
    fault = {"Wait failed", static_cast<Error>(GetLastError())};
    return Woken::Failed;
  }
  WSANETWORKEVENTS happened{};
  if (WSAEnumNetworkEvents(socket.handle, socket.socketEvent, &happened) != 0) {
    fault = {"Socket events failed", WSAGetLastError()};
    return Woken::Failed;
  }
  // A close wakes a wait to send or receive: the next call says what became of the socket.
  const long events = readiness == Readiness::Connected  ? FD_CONNECT
                      : readiness == Readiness::Writable ? FD_WRITE | FD_CLOSE
                                                         : FD_READ | FD_CLOSE;
  if ((happened.lNetworkEvents & events) == 0) return Woken::NotYet;
  if (readiness == Readiness::Connected) socket.connectError = happened.iErrorCode[FD_CONNECT_BIT];
  return Woken::Ready;
}

Moved Send(Socket& socket, std::string_view bytes) {
  const int chunk = static_cast<int>(std::min(bytes.size(), kLargestChunk));
  return MovedBy(send(socket.handle, bytes.data(), chunk, 0));
}

Moved Receive(Socket& socket, char* buffer, std::size_t size) {
  const int chunk = static_cast<int>(std::min(size, kLargestChunk));
  return MovedBy(recv(socket.handle, buffer, chunk, 0));
}

}  // namespace tolvane::http::system_socket
