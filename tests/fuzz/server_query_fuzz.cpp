// A QUERY_STRING as a web server hands it to the registration service.
#include <algorithm>

#include "server/query.h"
#include "tests/fuzz/fuzz_input.h"
#include "text/cp932.h"

namespace {

using tolvane::server::ParsedQuery;

bool IsText(const std::string& text, size_t maxBytes) {
  const bool clean = std::none_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
  return !text.empty() && text.size() <= maxBytes && clean &&
         tolvane::rtl::Utf8FromCp932(text).has_value();
}

std::string PercentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    encoded += '%';
    encoded += kHex[byte >> 4];
    encoded += kHex[byte & 15];
  }
  return encoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane::server;
  const std::string_view raw = tolvane::fuzz::TextOf(data, size);
  const ParsedQuery parsed = ParseQuery(raw);
  FUZZ_CHECK(parsed.ok != !parsed.reason.empty());
  // A refusal is one line, and says nothing of the request's bytes.
  FUZZ_CHECK(parsed.reason.find_first_of("\r\n") == std::string::npos);
  if (parsed.ok) {
    const Query& query = parsed.query;
    FUZZ_CHECK(IsText(query.name, kMaxNameBytes));
    FUZZ_CHECK(query.name.find(':') == std::string::npos);
    FUZZ_CHECK(query.hasSecret == !query.secret.empty());
    if (query.hasSecret) FUZZ_CHECK(IsText(query.secret, kMaxSecretBytes));
  }

  // A query whose every byte a web server escaped reads as the raw one did.
  if (raw.find('%') == std::string_view::npos && 3 * raw.size() <= kMaxQueryBytes) {
    const ParsedQuery escaped = ParseQuery(PercentEncoded(raw));
    FUZZ_CHECK(escaped.ok == parsed.ok);
    if (parsed.ok) {
      FUZZ_CHECK(escaped.query.verb == parsed.query.verb);
      FUZZ_CHECK(escaped.query.name == parsed.query.name);
      FUZZ_CHECK(escaped.query.secret == parsed.query.secret);
    }
  }
  return 0;
}
