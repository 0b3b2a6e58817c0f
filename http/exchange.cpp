// The bytes of one GET: the request line, then the reply's head and body within bounds.
#include "http/exchange.h"

#include <array>
#include <memory>
#include <string_view>
#include <utility>

#include "http/http_error.h"
#include "http/name_lookup.h"
#include "http/reply_body.h"
#include "http/reply_head.h"
#include "http/tls_connection.h"

namespace tolvane::http {
namespace {

// Heads longer than this together are no HTTP reply.
constexpr std::size_t kMaxHeadBytes = 64 * 1024;

using Chunk = std::array<char, 16 * 1024>;

bool IsInterim(int status) { return status < 200; }

// The reply when the server closed before the empty line that ends its head.
HttpReply ClosedInsideHead(std::string head) {
  if (head.empty()) throw EHttpError("The server closed the connection without a reply");
  const int status = ReplyStatus(head);
  if (status == 0) throw EHttpError("The reply is not HTTP");
  CheckStatusLine(head.substr(0, head.find('\n')));
  if (IsInterim(status)) throw EHttpError("The server closed after an interim reply");
  return {status, std::move(head), {}};
}

// Reads up to the empty line that ends the final head; an interim (1xx) head only says that
// the reply is on its way. A first line that is no status line ends the exchange as soon as
// it is complete. What came after the head is the start of the body.
HttpReply ReadHead(Connection& connection, Deadline deadline) {
  std::string received;
  std::size_t headStart = 0;
  std::size_t lineStart = 0;
  Chunk chunk;
  for (;;) {
    for (auto end = received.find('\n', lineStart); end != std::string::npos;
         end = received.find('\n', lineStart)) {
      if (lineStart == headStart) {
        const std::string_view line = std::string_view(received).substr(headStart, end - headStart);
        if (ReplyStatus(line) == 0) throw EHttpError("The reply is not HTTP");
        CheckStatusLine(line);
      }
      const bool emptyLine =
          end == lineStart || (end == lineStart + 1 && received[lineStart] == '\r');
      if (emptyLine) {
        std::string head = received.substr(headStart, lineStart - headStart);
        const int status = ReplyStatus(head);
        if (!IsInterim(status)) return {status, std::move(head), received.substr(end + 1)};
        headStart = end + 1;
      }
      lineStart = end + 1;
    }
    if (received.size() > kMaxHeadBytes) throw EHttpError("Reply head too long");
    const auto count = connection.Receive(chunk.data(), chunk.size(), deadline);
    if (count == 0) return ClosedInsideHead(received.substr(headStart));
    received.append(chunk.data(), count);
  }
}

// Reads the body as the head frames it. A server may keep the connection open after a
// complete reply, so reading stops as soon as the body is whole.
void ReadBody(Connection& connection, const ExchangeLimits& limits, HttpReply& reply) {
  BodyReader reader(reply.head, limits.maxBodyBytes);
  reader.Take(reply.body);
  Chunk chunk;
  while (!reader.Complete()) {
    const auto count = connection.Receive(chunk.data(), chunk.size(), limits.deadline);
    if (count == 0) {
      reader.Closed();
    } else {
      reader.Take(std::string_view(chunk.data(), count));
    }
  }
  reply.body = std::move(reader.Body());
}

}  // namespace

std::vector<SocketAddress> OfFamily(const std::vector<SocketAddress>& addresses,
                                    AddressFamily family, const std::string& host) {
  if (family == AddressFamily::Any) return addresses;
  const SocketFamily wanted =
      family == AddressFamily::IPv4 ? SocketFamily::IPv4 : SocketFamily::IPv6;
  std::vector<SocketAddress> chosen;
  for (const auto& address : addresses) {
    if (address.family == wanted) chosen.push_back(address);
  }
  if (chosen.empty()) {
    throw EHttpError("Host " + host + " has no " +
                     (family == AddressFamily::IPv4 ? "IPv4" : "IPv6") + " address");
  }
  return chosen;
}

HttpReply Exchange(const HttpUrl& url, const ExchangeLimits& limits) {
  const bool literal = LiteralFamily(url.host).has_value();
  // A name is looked up while TLS starts, which takes longer than most look-ups, so that an
  // https request seldom waits for the look-up's thread.
  HostLookup lookup(url.host, url.port);
  std::unique_ptr<TlsSession> session;
  if (url.secure) session = TlsSession::Start({url.host, limits.transport.caFile});
  const auto found = lookup.Wait(limits.deadline, limits.stop);
  const auto addresses = literal ? found : OfFamily(found, limits.transport.family, url.host);
  auto socket = SocketConnection::Connect(addresses, limits.deadline, limits.stop);
  std::unique_ptr<Connection> connection;
  if (session) {
    connection = TlsConnection::Open(std::move(socket), std::move(session), limits.deadline);
  } else {
    connection = std::make_unique<SocketConnection>(std::move(socket));
  }
  connection->SendAll(RequestText(url), limits.deadline);
  auto reply = ReadHead(*connection, limits.deadline);
  ReadBody(*connection, limits, reply);
  return reply;
}

}  // namespace tolvane::http
