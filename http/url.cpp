// URLs parsed strictly, Locations resolved, request bytes written, and passwords kept out of
// every message.
#include "http/url.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "http/http_error.h"
#include "text/strings.h"

namespace tolvane::http {
namespace {

bool IsControlByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

bool IsSchemeChar(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return std::isalnum(byte) != 0 || c == '+' || c == '-' || c == '.';
}

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

// The scheme when the text starts with one and "://"; empty when it has none.
std::string_view SchemeOf(std::string_view url) {
  const auto separator = url.find("://");
  if (separator == std::string_view::npos || separator == 0) return {};
  const auto scheme = url.substr(0, separator);
  if (std::isalpha(static_cast<unsigned char>(scheme.front())) == 0) return {};
  return std::all_of(scheme.begin(), scheme.end(), IsSchemeChar) ? scheme : std::string_view{};
}

// Where the part after the scheme starts.
std::size_t AfterScheme(std::string_view url) {
  const auto scheme = SchemeOf(url);
  if (!scheme.empty()) return scheme.size() + 3;
  return url.starts_with("//") ? 2 : 0;
}

constexpr char kCredentialsInClear[] =
    "Credentials in the URL are refused over http, where they would go out in the clear: ";

[[noreturn]] void Refuse(const char* reason, const AnsiString& url) {
  throw EHttpError(reason + UrlForMessage(url));
}

// credentialsHint: what to say when the URL hides credentials that were not taken as such;
// null when they were.
int ParsePort(std::string_view digits, const AnsiString& url, const char* credentialsHint) {
  int port = 0;
  const bool valid = !digits.empty() && digits.size() <= 5 &&
                     std::all_of(digits.begin(), digits.end(),
                                 [](unsigned char c) { return std::isdigit(c) != 0; });
  if (valid) {
    for (const char digit : digits) port = port * 10 + (digit - '0');
  }
  if (!valid || port < 1 || port > 65535) {
    // "user:pass/word@host" reads as host "user" and port "pass": say what it is.
    if (credentialsHint != nullptr && UrlForMessage(url) != url) Refuse(credentialsHint, url);
    Refuse("Invalid port in URL: ", url);
  }
  return port;
}

// %XX decoded; a "%" that starts no such pair stays as it is.
std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int high = i + 2 < text.size() && text[i] == '%' ? rtl::HexDigitValue(text[i + 1]) : -1;
    const int low = high >= 0 ? rtl::HexDigitValue(text[i + 2]) : -1;
    if (low >= 0) {
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

std::string Base64(std::string_view bytes) {
  constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
    encoded += kDigits[(group >> 18) & 63];
    encoded += kDigits[(group >> 12) & 63];
    encoded += i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
    encoded += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
  }
  return encoded;
}

std::string BracketedHost(const HttpUrl& url) {
  const bool ipv6 = url.host.find(':') != std::string::npos;
  return ipv6 ? "[" + url.host + "]" : url.host;
}

}  // namespace

std::optional<AddressFamily> LiteralFamily(std::string_view host) {
  if (host.find(':') != std::string_view::npos) return AddressFamily::IPv6;
  if (host.find_first_not_of("0123456789.") == std::string_view::npos) return AddressFamily::IPv4;
  return std::nullopt;
}

HttpUrl ParseUrl(const AnsiString& url, int defaultPort) {
  if (std::any_of(url.begin(), url.end(), IsControlByte)) {
    throw EHttpError("URL holds a control character");
  }
  std::string_view rest = url;
  bool secure = false;
  const auto scheme = SchemeOf(rest);
  if (!scheme.empty()) {
    const auto lowered = Lowered(scheme);
    if (lowered != "http" && lowered != "https") Refuse("Unsupported URL scheme: ", url);
    secure = lowered == "https";
    rest.remove_prefix(scheme.size() + 3);
  }

  HttpUrl parsed;
  parsed.secure = secure;
  const auto at = rest.substr(0, std::min(rest.find('/'), rest.find('?'))).rfind('@');
  if (at != std::string_view::npos) {
    if (!secure) Refuse(kCredentialsInClear, url);
    parsed.credentials = PercentDecoded(rest.substr(0, at));
    rest.remove_prefix(at + 1);
  }

  const auto authorityEnd = std::min(rest.find('/'), rest.find('?'));
  const auto authority = rest.substr(0, authorityEnd);
  const auto target =
      authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);

  std::string_view portText;
  bool hasPort = false;
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) Refuse("Unclosed IPv6 address in URL: ", url);
    parsed.host = authority.substr(1, close - 1);
    // A bracket inside the brackets could not be written back into a URL that reads the same.
    if (parsed.host.find('[') != std::string::npos) Refuse("Invalid host in URL: ", url);
    const auto after = authority.substr(close + 1);
    if (!after.empty() && !after.starts_with(':')) Refuse("Invalid host in URL: ", url);
    hasPort = !after.empty();
    if (hasPort) portText = after.substr(1);
  } else {
    const auto colon = authority.find(':');
    parsed.host = authority.substr(0, colon);
    hasPort = colon != std::string_view::npos;
    if (hasPort) portText = authority.substr(colon + 1);
  }
  if (parsed.host.empty()) Refuse("No host in URL: ", url);
  parsed.port =
      hasPort
          ? ParsePort(portText, url,
                      at != std::string_view::npos ? nullptr
                      : secure ? "Credentials in the URL must spell \"/\" as %2F and \"?\" as %3F: "
                               : kCredentialsInClear)
      : secure ? parsed.DefaultPort()
               : defaultPort;

  // Built by appending: g++ 12 takes "literal" + std::string for an overlapping copy when
  // it inlines it (a false -Wrestrict).
  if (target.empty() || target.starts_with('?')) parsed.target = '/';
  parsed.target += target;
  return parsed;
}

AnsiString UrlForMessage(std::string_view url) {
  const auto start = AfterScheme(url);
  constexpr auto kNone = std::string_view::npos;
  const auto lastAtBefore = [url, start](std::size_t end) {
    const auto at = url.substr(0, end).rfind('@');
    return at == kNone || at < start ? kNone : at;
  };
  // A password may hold "/" (then the "@" comes after the path's first slash) or "?" and "#"
  // (then it comes after what reads as the query): the later of the two ends it.
  const auto beforeQuery = lastAtBefore(std::min(url.find('?', start), url.find('#', start)));
  const auto beforePath = lastAtBefore(url.find('/', start));
  const auto at = beforeQuery == kNone  ? beforePath
                  : beforePath == kNone ? beforeQuery
                                        : std::max(beforeQuery, beforePath);
  if (at == kNone) return AnsiString(url);
  const auto colon = url.find(':', start);
  if (colon > at) return AnsiString(url);  // a user name alone
  return AnsiString(url.substr(0, colon + 1)) + "***" + AnsiString(url.substr(at));
}

std::string HostHeader(const HttpUrl& url) {
  std::string header = BracketedHost(url);
  if (url.port != url.DefaultPort()) {
    header += ':';
    header += std::to_string(url.port);
  }
  return header;
}

std::string RequestText(const HttpUrl& url) {
  std::string text = "GET " + url.target + " HTTP/1.0\r\nHost: " + HostHeader(url) + "\r\n";
  if (!url.credentials.empty()) text += "Authorization: Basic " + Base64(url.credentials) + "\r\n";
  return text + "\r\n";
}

AnsiString ResolveLocation(const HttpUrl& base, std::string_view location) {
  if (!SchemeOf(location).empty()) return AnsiString(location);
  const std::string scheme = base.secure ? "https:" : "http:";
  if (location.starts_with("//")) return scheme + AnsiString(location);

  // The port stays explicit, so that a default port other than 80 cannot change it.
  const std::string origin = scheme + "//" + BracketedHost(base) + ":" + std::to_string(base.port);
  if (location.starts_with('/')) return origin + AnsiString(location);

  const std::string_view basePath = std::string_view(base.target).substr(0, base.target.find('?'));
  if (location.starts_with('?')) return origin + AnsiString(basePath) + AnsiString(location);
  const auto directory = basePath.substr(0, basePath.rfind('/') + 1);
  return origin + AnsiString(directory) + AnsiString(location);
}

}  // namespace tolvane::http
