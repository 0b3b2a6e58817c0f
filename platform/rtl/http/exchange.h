#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "platform/rtl/http/url.h"

namespace tolvane::http {

struct HttpReply {
  int status = 0;
  std::string head;  // the status line and header lines, without the empty line
  std::string body;  // every byte after the empty line until the server closed
};

struct ExchangeLimits {
  std::chrono::milliseconds timeout;  // bounds each wait
  std::size_t maxBodyBytes;
};

// One GET of url over a connection of its own: looks up the host, connects, sends the
// request and reads the reply until the server closes. The head runs to the first empty
// line (CRLF or a bare LF); a server that closes before it leaves no body. Throws
// EHttpError when a wait outlives the time-out, on a socket error, or when the head or
// body outgrows its bound.
HttpReply Exchange(const HttpUrl& url, const ExchangeLimits& limits);

}  // namespace tolvane::http
