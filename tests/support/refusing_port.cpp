/*
 * Holds an IPv4 loopback port by binding a TCP socket that never listens, so connections to that
 * port are refused while the object lives.
 */
#include "tests/support/refusing_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tolvane::test {

RefusingPort::RefusingPort() : handle_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  auto* generic = reinterpret_cast<sockaddr*>(&address);
  if (handle_ < 0 || ::bind(handle_, generic, length) != 0 ||
      ::getsockname(handle_, generic, &length) != 0) {
    // Saved before close, which may overwrite errno. The handle is closed here because a
    // constructor that throws gets no destructor call.
    const int error = errno;
    if (handle_ >= 0) ::close(handle_);
    throw std::system_error(error, std::generic_category(), "bind");
  }
  port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() { ::close(handle_); }

}  // namespace tolvane::test
