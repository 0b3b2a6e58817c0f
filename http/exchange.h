// One GET and its reply, on a connection of its own; redirects and outcomes are TNMHTTP's.
#pragma once

#include <cstddef>
#include <stop_token>
#include <string>
#include <vector>

#include "http/socket_connection.h"
#include "http/transport_settings.h"
#include "http/url.h"

namespace tolvane::http {

struct HttpReply {
  int status = 0;
  std::string head;  // the status line and header lines, without the empty line
  std::string body;
};

struct ExchangeLimits {
  Deadline deadline;  // ends every wait: one request's exchanges all share it
  std::size_t maxBodyBytes;
  std::stop_token stop;  // ends every wait at once when requested
  TransportSettings transport;
};

// The addresses of the chosen family, in the order given. Throws EHttpError, naming the
// family, when none is left. The family is never Invalid: TNMHTTP::Get refuses that first.
std::vector<SocketAddress> OfFamily(const std::vector<SocketAddress>& addresses,
                                    AddressFamily family, const std::string& host);

// One GET of url over a connection of its own: looks up the host, connects to an address
// of the family asked for (shaking hands over TLS for https), sends the request and reads
// the reply. Interim (1xx) heads are passed over; a head runs to the
// first empty line (CRLF or a bare LF). The body is read as BodyReader frames it (chunks,
// Content-Length, or up to the close); a server that closes before the head ends leaves
// no body. Throws EHttpError when the reply is not HTTP (its first line is no status line,
// or the server closed without one), when a wait outlives the deadline or stop is
// requested, on a socket error, when the head or body outgrows its bound, and when the
// body's framing is broken (malformed chunks, a close before its end).
HttpReply Exchange(const HttpUrl& url, const ExchangeLimits& limits);

}  // namespace tolvane::http
