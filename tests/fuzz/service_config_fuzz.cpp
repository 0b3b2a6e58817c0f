// The operator's configuration file and key file as tolvane-service reads them.
#include "server/config.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

bool OneLine(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

}  // namespace

// The same bytes go whole to both parsers, so each must cope with text meant for the other.
// Nothing here catches, so an exception from either one ends the run as a failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane::server;
  const std::string_view text = tolvane::fuzz::TextOf(data, size);

  const ConfigOutcome config = ParseConfig(text);
  FUZZ_CHECK(OneLine(config.problem));
  // A refused configuration must come back without publishing or trusted proxies, so no half-read
  // setting can take effect.
  if (!config.problem.empty())
    FUZZ_CHECK(!config.config.dns && config.config.trustedProxies.empty());
  if (config.config.dns) {
    const DnsPublishing& dns = *config.config.dns;
    FUZZ_CHECK(!dns.zone.empty() && dns.zone.size() <= 253 && !dns.zone.ends_with('.'));
    FUZZ_CHECK(dns.port != 0 && dns.keyFile.starts_with('/'));
    for (const auto& [name, label] : dns.labels) {
      FUZZ_CHECK(IsHostLabel(label));
      // The zone's own limit is not enough here: a 10-byte label, a dot and a 250-byte zone make
      // 261 bytes.
      const std::optional<std::string> published = PublishedName(dns, name);
      FUZZ_CHECK(published && published->size() <= 253 && published->ends_with("." + dns.zone));
    }
  }

  const TsigKeyOutcome key = ParseTsigKey(text);
  FUZZ_CHECK(OneLine(key.problem));
  if (key.problem.empty()) {
    FUZZ_CHECK(!key.key.name.empty() && !key.key.secret.empty());
    FUZZ_CHECK(key.key.algorithm.starts_with("hmac-sha"));
    FUZZ_CHECK(key.key.secret.size() % 4 == 0);
  } else {
    FUZZ_CHECK(key.key.secret.empty());
  }
  return 0;
}
