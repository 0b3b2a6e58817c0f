#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/stream_socket.h"

namespace tolvane::test {

// A listening socket on a loopback address whose connections are each served on a thread
// of their own. Destroying it sets its stop, which every wait of a serving thread must be
// given, and joins every thread: a server that holds one declares it last, so that the
// threads end before anything they use.
class LoopbackListener {
 public:
  // Takes a connection (non-blocking) and the listener's stop.
  using Serve = std::function<void(StreamSocket socket, const StopSignal& stop)>;

  // Binds bindAddress ("127.0.0.1" or "::1") on an ephemeral port and starts accepting.
  // Throws std::system_error when the address cannot be bound.
  LoopbackListener(std::string bindAddress, Serve serve);
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  int Port() const { return port_; }
  // "SCHEME://127.0.0.1:PORT" or "SCHEME://[::1]:PORT".
  std::string BaseUrl(std::string_view scheme) const;

 private:
  void Accept();

  std::string bindAddress_;
  StreamSocket listening_;
  int port_ = 0;
  Serve serve_;
  StopSignal stop_;  // set once, in the destructor
  std::thread acceptor_;
  std::vector<std::thread> servers_;  // touched by the acceptor only, until it is joined
};

}  // namespace tolvane::test
