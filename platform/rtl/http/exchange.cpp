#include "platform/rtl/http/exchange.h"

#include <array>

#include "platform/exceptions.h"
#include "platform/rtl/http/name_lookup.h"
#include "platform/rtl/http/reply_head.h"
#include "platform/rtl/http/socket_connection.h"

namespace tolvane::http {
namespace {

// A head longer than this is no HTTP reply.
constexpr std::size_t kMaxHeadBytes = 64 * 1024;

using Clock = std::chrono::steady_clock;
using Chunk = std::array<char, 16 * 1024>;

// Reads up to the empty line that ends the head; what came after it is the start of the
// body. Each line of the head has the whole time-out.
HttpReply ReadHead(SocketConnection& connection, std::chrono::milliseconds timeout) {
  std::string received;
  std::size_t lineStart = 0;
  Deadline deadline = Clock::now() + timeout;
  Chunk chunk;
  for (;;) {
    for (auto end = received.find('\n', lineStart); end != std::string::npos;
         end = received.find('\n', lineStart)) {
      const bool emptyLine =
          end == lineStart || (end == lineStart + 1 && received[lineStart] == '\r');
      if (emptyLine) return {0, received.substr(0, lineStart), received.substr(end + 1)};
      lineStart = end + 1;
      deadline = Clock::now() + timeout;
    }
    if (received.size() > kMaxHeadBytes) throw EHttpError("Reply head too long");
    const auto count = connection.Receive(chunk.data(), chunk.size(), deadline);
    if (count == 0) return {0, received, {}};
    received.append(chunk.data(), count);
  }
}

void ReadBody(SocketConnection& connection, const ExchangeLimits& limits, std::string& body) {
  const Deadline deadline = Clock::now() + limits.timeout;
  Chunk chunk;
  while (body.size() <= limits.maxBodyBytes) {
    const auto count = connection.Receive(chunk.data(), chunk.size(), deadline);
    if (count == 0) return;
    body.append(chunk.data(), count);
  }
  throw EHttpError("Reply body too long");
}

}  // namespace

HttpReply Exchange(const HttpUrl& url, const ExchangeLimits& limits) {
  const auto addresses = LookupHost(url.host, url.port, limits.timeout);
  auto connection = SocketConnection::Connect(addresses, Clock::now() + limits.timeout);
  connection.SendAll(RequestText(url), Clock::now() + limits.timeout);
  auto reply = ReadHead(connection, limits.timeout);
  ReadBody(connection, limits, reply.body);
  reply.status = ReplyStatus(reply.head);
  return reply;
}

}  // namespace tolvane::http
