// An address's family, read from the address's own bytes, as on every system.
#if defined(_WIN32)
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

#include <cstring>

#include "platform/rtl/http/socket_connection.h"

namespace tolvane::http {

SocketFamily FamilyOf(const SocketAddress& address) {
  sockaddr_storage stored{};
  if (address.bytes.size() < sizeof(sockaddr) || address.bytes.size() > sizeof stored) {
    return SocketFamily::Other;
  }
  std::memcpy(&stored, address.bytes.data(), address.bytes.size());
  if (stored.ss_family == AF_INET) return SocketFamily::IPv4;
  if (stored.ss_family == AF_INET6) return SocketFamily::IPv6;
  return SocketFamily::Other;
}

}  // namespace tolvane::http
