// The per-system half of the client's sockets: open, connect, wait, send and receive once.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/socket_connection.h"

// The steps of a connection's socket that differ between systems, one implementation per
// system (socket_system_posix.cpp, socket_system_win32.cpp). The connection itself is made of
// them once, for both, in socket_connection.cpp: the deadline, the stop, the tries of a host's
// addresses and every error text of the client's sockets. None of them throws; each that can
// fail gives the system's code for why.
namespace tolvane::http::system_socket {

// The system's code for why a step failed: errno on POSIX, a WinSock or Windows error code on
// Windows; 0 for none.
using Error = int;

// The system's words for error, in English.
std::string ErrorText(Error error);
// Whether error is the system's own "timed out" (a connection the system gave up on).
bool IsTimeOut(Error error);

// A step of the system's own that failed (making what a stop wakes, a wait), in its words,
// and the system's code for why.
struct Fault {
  const char* step = "";
  Error error = 0;
};

// Readies the system's sockets for the process: WinSock is started once, on the first use,
// and left running until the process ends (a connection may still be closing on another
// thread when main returns). Nothing to do on POSIX.
bool Start(Fault& fault);

// Every address of host (IPv4 and IPv6) for a stream connection to port, in the resolver's
// order; nothing, with the resolver's words in why, when the name does not resolve. With
// literalOnly, host is read only as an address's text and never looked up: a name gives
// nothing.
std::optional<std::vector<SocketAddress>> Resolve(const std::string& host, int port,
                                                  std::string& why, bool literalOnly = false);

// The addresses of a resolver's list (addrinfo on POSIX, ADDRINFOW on Windows, whose fields
// are the same), in its order; ipv4 and ipv6 are the system's numbers for the families.
template <typename Entry>
std::vector<SocketAddress> AddressesOf(const Entry* list, int ipv4, int ipv6) {
  std::vector<SocketAddress> addresses;
  for (const Entry* entry = list; entry != nullptr; entry = entry->ai_next) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(entry->ai_addr);
    const SocketFamily family = entry->ai_family == ipv4   ? SocketFamily::IPv4
                                : entry->ai_family == ipv6 ? SocketFamily::IPv6
                                                           : SocketFamily::Other;
    addresses.push_back({{bytes, bytes + entry->ai_addrlen}, family});
  }
  return addresses;
}

// A connection's socket, once one is open, and what its waits wake on besides it, in the
// system's own form: on POSIX a descriptor and a pipe that a stop writes to; on Windows a
// SOCKET, the event its network events set and an event that a stop sets. Freed, it closes
// them all.
struct Socket;
struct FreeSocket {
  void operator()(Socket* socket) const noexcept;
};
using SocketPtr = std::unique_ptr<Socket, FreeSocket>;

// What a connection's waits need, with what a stop wakes when stoppable: nothing but the
// fault when the system cannot make it. No socket is open yet.
SocketPtr Make(bool stoppable, Fault& fault);
// Wakes the socket's waits for good. For a stop (made stoppable), from any thread.
void RaiseStop(Socket& socket) noexcept;

// Opens a non-blocking socket, not inherited by programs started later, of the address's
// family; 0 or the error.
Error Open(Socket& socket, const SocketAddress& address);
// Starts connecting the open socket to the address: 0 when it connected at once or goes on
// connecting (pending: wait for Readiness::Connected, then ask ConnectResult), or the error.
Error Connect(Socket& socket, const SocketAddress& address, bool& pending);
// How a pending connection came out, after a wait found it ready: 0 or the error.
Error ConnectResult(const Socket& socket);
// Closes the open socket (an attempt that failed), keeping what waits wake on for the next.
void Close(Socket& socket);

enum class Readiness { Connected, Writable, Readable };
enum class Woken {
  Ready,    // the socket is ready, or the peer closed it
  Stopped,  // the stop was raised
  NotYet,   // neither, when the time ran out or another event woke the wait: wait again
  Failed,   // the wait itself failed: fault says why
};
// One wait of at most milliseconds for the readiness or the stop, whichever comes first.
Woken Wait(Socket& socket, Readiness readiness, int milliseconds, Fault& fault);

// What one send or receive did.
struct Moved {
  enum class Kind {
    Bytes,       // moved bytes; 0 from a receive: the peer closed the connection
    WouldBlock,  // none yet: wait for the socket, then try again
    Failed,      // error says why
  };
  Kind kind = Kind::Bytes;
  std::size_t bytes = 0;
  Error error = 0;
};
Moved Send(Socket& socket, std::string_view bytes);
Moved Receive(Socket& socket, char* buffer, std::size_t size);

}  // namespace tolvane::http::system_socket
