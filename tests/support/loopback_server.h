#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/loopback_listener.h"
#include "tests/support/stream_socket.h"

namespace tolvane::test {

// An HTTP server on a loopback address for tests, which answers each connection as its
// handler says: properly, slowly, not at all, or wrongly.
class LoopbackServer {
 public:
  class Connection {
   public:
    // The request line and header lines as received, up to and including the empty line.
    const std::string& RequestHead() const { return head_; }
    // Sends the bytes; once the client has gone, further bytes are dropped.
    void Send(std::string_view bytes);
    // Waits without sending until the client closes the connection or the server stops.
    void WaitForClientClose();
    // Waits without sending for a while: false, at once, when the client closes the
    // connection or the server stops first.
    bool Pause(std::chrono::milliseconds duration);
    // Whether the client has closed the connection, as far as sending and pausing found.
    bool Gone() const { return gone_; }
    // Ends the connection with a reset in place of an orderly close.
    void Reset() { reset_ = true; }
    // Bytes the client's system took before the client went.
    std::size_t BytesSent() const { return bytesSent_; }

   private:
    friend class LoopbackServer;
    Connection(StreamSocket socket, const StopSignal& stop)
        : socket_(std::move(socket)), stop_(stop) {}
    // Waits until the socket is ready; false when the server stops first.
    bool WaitReady(Readiness readiness) const;
    bool ReadHead();

    StreamSocket socket_;
    const StopSignal& stop_;
    std::string head_;
    bool gone_ = false;
    bool reset_ = false;
    std::size_t bytesSent_ = 0;
  };
  using Handler = std::function<void(Connection&)>;

  // Binds bindAddress ("127.0.0.1" or "::1") on an ephemeral port and serves every connection
  // on its own thread: reads the request head (bounded), records it, calls handler, then closes.
  // Throws std::system_error when the address cannot be bound.
  explicit LoopbackServer(Handler handler, std::string bindAddress = "127.0.0.1");
  // Destroying it stops accepting, wakes waiting handlers and joins every thread.
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int Port() const { return listener_.Port(); }
  std::string BaseUrl() const;                    // "http://127.0.0.1:PORT" or "http://[::1]:PORT"
  std::vector<std::string> RequestHeads() const;  // every head received so far, in order
  // Waits (bounded by timeout) until at least n heads were received; false on time-out.
  bool WaitForRequests(std::size_t n, std::chrono::milliseconds timeout) const;
  static Handler Respond(std::string response);  // sends response, then closes

 private:
  void Serve(StreamSocket socket, const StopSignal& stop);

  Handler handler_;
  mutable std::mutex mutex_;
  mutable std::condition_variable headArrived_;
  std::vector<std::string> heads_;
  LoopbackListener listener_;  // last: its threads end before what they use goes
};

}  // namespace tolvane::test
