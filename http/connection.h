// The byte stream an exchange reads and writes, plain or TLS; the exchange never sees which.
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

namespace tolvane::http {

using Deadline = std::chrono::steady_clock::time_point;

// A byte stream to the server, plain or secure, whose every wait ends at a deadline.
class Connection {
 public:
  virtual ~Connection() = default;
  // Throws EHttpError when the bytes cannot all be sent before the deadline.
  virtual void SendAll(std::string_view bytes, Deadline deadline) = 0;
  // Waits until some bytes arrive and stores up to size of them; 0 when the peer has closed
  // the connection. Throws EHttpError on an error or when the deadline passes first.
  virtual std::size_t Receive(char* buffer, std::size_t size, Deadline deadline) = 0;
};

}  // namespace tolvane::http
