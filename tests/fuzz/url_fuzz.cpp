// A URL as the user types it (first line) and a Location value as a server sends it
// (the rest).
#include <algorithm>
#include <optional>

#include "http/http_error.h"
#include "http/url.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

using tolvane::http::HttpUrl;

bool HasControlByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

std::optional<HttpUrl> Parsed(const std::string& url) {
  try {
    return tolvane::http::ParseUrl(url);
  } catch (const tolvane::EHttpError&) {
    return std::nullopt;
  }
}

bool Same(const HttpUrl& a, const HttpUrl& b) {
  return a.secure == b.secure && a.host == b.host && a.port == b.port && a.target == b.target;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane;
  const auto parts = fuzz::SplitHead(fuzz::TextOf(data, size), 1);
  const auto& location = parts[1];
  const auto url = Parsed(parts[0]);
  if (!url) return 0;
  FUZZ_CHECK(!url->host.empty() && url->port >= 1 && url->port <= 65535);
  FUZZ_CHECK(url->target.starts_with('/'));

  // The request is one request line, one Host line and, for credentials (https only), one
  // Authorization line: nothing in the URL adds a line, whatever its credentials decode to.
  FUZZ_CHECK(url->secure || url->credentials.empty());
  const std::string request = http::RequestText(*url);
  FUZZ_CHECK(std::count(request.begin(), request.end(), '\n') ==
             (url->credentials.empty() ? 3 : 4));
  FUZZ_CHECK(request.ends_with("\r\n\r\n"));

  // A redirect to the URL's own path goes back to the URL ("//" would name another host).
  if (!url->target.starts_with("//")) {
    const auto back = Parsed(http::ResolveLocation(*url, url->target));
    FUZZ_CHECK(back && Same(*back, *url));
  }

  const AnsiString resolved = http::ResolveLocation(*url, location);
  if (HasControlByte(location)) {
    FUZZ_CHECK(!Parsed(resolved).has_value());
    return 0;
  }
  const auto next = Parsed(resolved);
  if (location.starts_with('/') && !location.starts_with("//")) {
    FUZZ_CHECK(next && next->host == url->host && next->port == url->port &&
               next->target == location);
  }
  return 0;
}
