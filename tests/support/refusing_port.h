#pragma once

#include "tests/support/stream_socket.h"

namespace tolvane::test {

// A port of 127.0.0.1 bound but not listening: every connection to it is refused, and no
// other socket can take the port while it is held.
class RefusingPort {
 public:
  RefusingPort() : socket_(StreamSocket::Bound("127.0.0.1")), port_(socket_.Port()) {}
  int Port() const { return port_; }

 private:
  StreamSocket socket_;
  int port_;
};

}  // namespace tolvane::test
