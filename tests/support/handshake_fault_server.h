#pragma once

#include <cstddef>
#include <mutex>
#include <string>

#include "tests/support/loopback_listener.h"
#include "tests/support/stream_socket.h"

namespace tolvane::test {

// A server on a loopback address that an https client reaches but that never completes a TLS
// handshake, in one of the ways a wrong or broken server does. It speaks no TLS, so it serves
// the tests of both systems alike.
class HandshakeFaultServer {
 public:
  enum class Mode {
    CloseAtOnce,  // closes as soon as the client's first bytes arrive
    Stall,        // takes the client's bytes and never answers
    Drip,         // answers with the start of a TLS record, one byte every 100 ms
    PlainReply,   // answers the client's first bytes with an http error, in plain
    // The same with a page longer than the TLS record that "HTTP/" read as a record header
    // announces, so that a client that waits for whole records has one to judge.
    LongPlainReply,
  };

  // Binds bindAddress ("127.0.0.1" or "::1") on an ephemeral port and serves every connection
  // on its own thread. Throws std::system_error when the address cannot be bound.
  explicit HandshakeFaultServer(Mode mode, std::string bindAddress = "127.0.0.1");
  // Destroying it stops, wakes every connection and joins them.
  HandshakeFaultServer(const HandshakeFaultServer&) = delete;
  HandshakeFaultServer& operator=(const HandshakeFaultServer&) = delete;

  int Port() const { return listener_.Port(); }
  // "https://127.0.0.1:PORT" or "https://[::1]:PORT".
  std::string BaseUrl() const;
  // How many connections opened with a TLS handshake record, as a client's hello does.
  std::size_t HandshakesBegun() const;

 private:
  void Serve(StreamSocket socket, const StopSignal& stop);
  // Counts a connection whose first byte from the client begins a TLS handshake record.
  void NoteFirstBytes(char first);

  Mode mode_;
  mutable std::mutex mutex_;
  std::size_t handshakesBegun_ = 0;
  LoopbackListener listener_;  // last: its threads end before what they use goes
};

}  // namespace tolvane::test
