#pragma once

#include <string>
#include <string_view>

#include "platform/ansi_string.h"

namespace tolvane::http {

// Where a GET goes. The target (path and query) is kept exactly as the URL spells it.
struct HttpUrl {
  std::string host;  // without the brackets of an IPv6 literal
  int port = 80;
  std::string target;  // "/" when the URL names no path
};

// Splits "[http://]host[:port][/path][?query]". defaultPort stands when the URL names no
// port. Throws EHttpError for https (there is no secure transport), any other scheme,
// credentials ("user:password@host"), a missing host, a bad port, or a control byte
// anywhere: such a byte would end the request line early and let the URL add header lines
// of its own. An error text shows the URL only as UrlForMessage gives it.
HttpUrl ParseUrl(const AnsiString& url, int defaultPort = 80);

// The URL as a message may show it: a password in it reads "***" ("http://user:***@host/").
// Whatever stands before the last "@" ahead of the query counts as credentials, so that no
// spelling of a password (one with a "/" in it too) reaches a message.
AnsiString UrlForMessage(std::string_view url);

// "host" or "host:port" as the Host header gives it: the port only when it is not 80.
std::string HostHeader(const HttpUrl& url);

// The request bytes of a GET of url.
std::string RequestText(const HttpUrl& url);

// The absolute URL that a Location header value names, seen from base: an absolute URL,
// "//host/path", "/path", "?query" or a path relative to base's directory. Dot segments
// are left for the server to resolve.
AnsiString ResolveLocation(const HttpUrl& base, std::string_view location);

}  // namespace tolvane::http
