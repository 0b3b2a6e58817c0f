// The URLs the client takes: http and https, with their host, port, target and credentials.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "http/transport_settings.h"
#include "text/ansi_string.h"

namespace tolvane::http {

// Where a GET goes. The target (path and query) is kept exactly as the URL spells it.
struct HttpUrl {
  bool secure = false;  // https
  std::string host;     // without the brackets of an IPv6 literal
  int port = 80;
  std::string target;  // "/" when the URL names no path
  // "user:password", percent-decoded, of an https URL that names them; empty when it names
  // none. Sent as Basic authorization; never part of a message.
  std::string credentials;

  int DefaultPort() const { return secure ? 443 : 80; }
  // Scheme, host and port alike: a redirect there keeps the credentials.
  bool SameOrigin(const HttpUrl& other) const {
    return secure == other.secure && host == other.host && port == other.port;
  }
};

// Splits "[http[s]://]host[:port][/path][?query]", "https://user:password@host/..." too.
// defaultPort stands when an http URL names no port; https's is 443. Throws EHttpError for
// any other scheme, credentials over http (they would go out in the clear), a missing host,
// a bad port, or a control byte anywhere: such a byte would end the request line early and
// let the URL add header lines of its own. An error text shows the URL only as
// UrlForMessage gives it.
HttpUrl ParseUrl(const AnsiString& url, int defaultPort = 80);

// The family of a host written as an address ("192.0.2.7", "2001:db8::7"); nothing for a
// name. Such an address is the one meant, whatever the family setting says.
std::optional<AddressFamily> LiteralFamily(std::string_view host);

// The URL as a message may show it: a password in it reads "***" ("http://user:***@host/").
// Whatever stands before the last "@" ahead of the query, or ahead of the path when that "@"
// comes later, counts as credentials, so that no spelling of a password (one with "/", "?"
// or "#" in it too) reaches a message.
AnsiString UrlForMessage(std::string_view url);

// "host" or "host:port" as the Host header gives it: the port only when it is not the
// scheme's own (80, or 443 for https).
std::string HostHeader(const HttpUrl& url);

// The request bytes of a GET of url, with Basic authorization when it names credentials.
std::string RequestText(const HttpUrl& url);

// The absolute URL that a Location header value names, seen from base: an absolute URL,
// "//host/path" (in base's scheme), "/path", "?query" or a path relative to base's
// directory. Dot segments are left for the server to resolve. The result never holds
// base's credentials.
AnsiString ResolveLocation(const HttpUrl& base, std::string_view location);

}  // namespace tolvane::http
