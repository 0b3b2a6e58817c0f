// The operator's configuration of the service: where it publishes addresses in DNS, and
// which reverse proxies it trusts.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/address.h"
#include "server/tsig_key.h"

namespace tolvane::server {

// The variable that names the configuration file; without it the service publishes nothing
// and trusts no proxy.
constexpr const char* kConfigVariable = "TOLVANE_SERVICE_CONFIG";
constexpr std::uint32_t kDefaultTtl = 60;

// Where and how the addresses are published: one DNS UPDATE signed with the key to the
// zone's primary server.
struct DnsPublishing {
  std::string zone;  // lower case, without the final dot
  Address primary;
  std::uint16_t port = 53;
  std::string keyFile;
  TsigKey key;
  std::uint32_t ttl = kDefaultTtl;
  std::map<std::string, std::string> labels;  // a name (code page 932) -> its label
};

struct ServiceConfig {
  std::optional<DnsPublishing> dns;
  std::vector<AddressPrefix> trustedProxies;
};

struct ConfigOutcome {
  ServiceConfig config;
  std::string problem;  // empty when the configuration can be used
};

// Reads a configuration's text (UTF-8), one setting a line, "#" starting a comment line:
//   zone = dyn.example.org
//   primary = 192.0.2.53            (an address: no name look-up within the bound)
//   port = 53                       (53 unless set)
//   key-file = /etc/tolvane-service/update.key
//   ttl = 60                        (seconds, 60 unless set)
//   label NAME = LABEL              (NAME publishes as LABEL.ZONE; the last '=' splits)
//   trusted-proxy = 192.0.2.10      (or a prefix, 2001:db8::/64; as often as needed)
// Publishing needs zone, primary and key-file together; the key file is named, not read. A
// problem names the line.
ConfigOutcome ParseConfig(std::string_view text);

// The key in a key file: refused when users other than its owner and group may read it.
TsigKeyOutcome LoadTsigKey(const std::string& path);

// The configuration file at path and the key file it names; a problem names the file.
ConfigOutcome LoadConfig(const std::string& path);

// Whether text is a host name's label: letters, digits and '-', 1 to 63, no '-' at an end.
bool IsHostLabel(std::string_view text);

// The name (code page 932) as it is published: LABEL.ZONE, where LABEL is the one the
// configuration gives the name, else the name itself in lower case when it is a host label.
// nullopt for a name with no label.
std::optional<std::string> PublishedName(const DnsPublishing& dns, const std::string& name);

}  // namespace tolvane::server
