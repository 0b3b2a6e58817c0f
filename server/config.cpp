// Reads the configuration strictly: every line is a known setting or a comment, and a problem
// names its line and never quotes the key.
#include "server/config.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

#include "server/operator_file.h"
#include "server/query.h"
#include "text/cp932.h"

namespace tolvane::server {
namespace {

// Carriage returns are stripped as well, so a file with CR LF line ends reads the same as one with
// LF alone.
std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  // Text of blanks alone has no first character to keep; without this return, substr would throw
  // on npos.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The lambda takes an unsigned char because std::tolower is undefined for the negative values a
// plain char can hold, such as the bytes of UTF-8 text.
std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// A number of digits alone within [low, high], or nullopt.
std::optional<std::uint32_t> Number(std::string_view text, std::uint32_t low, std::uint32_t high) {
  // Ten digits come to at most 9999999999, which std::stoull holds without throwing. The range is
  // checked before the cast, so 4294967297 is refused instead of wrapping to 1.
  if (text.empty() || text.size() > 10 ||
      text.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  const unsigned long long value = std::stoull(std::string(text));
  if (value < low || value > high) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// A zone's name: host labels and '_', at most 253 bytes, a final dot allowed.
std::optional<std::string> ZoneName(std::string_view text) {
  // Only one final dot goes: "example.org." becomes "example.org", while "example.org.." keeps an
  // empty last label and is refused in the loop.
  if (text.ends_with('.')) text.remove_suffix(1);
  if (text.empty() || text.size() > 253) return std::nullopt;
  size_t start = 0;
  for (;;) {
    const size_t dot = text.find('.', start);
    // For the last label dot is npos, and the oversized length makes substr stop at the end of the
    // text.
    const std::string_view label = text.substr(start, dot - start);
    if (label.empty() || label.size() > 63) return std::nullopt;
    const bool allowed = std::all_of(label.begin(), label.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
    if (!allowed) return std::nullopt;
    if (dot == std::string_view::npos) return Lower(text);
    start = dot + 1;
  }
}

// What has been read so far, carried from line to line. The DNS settings gather in dns and reach
// config only through Finish, so config.dns stays empty until publishing is known to be complete.
struct Reader {
  ServiceConfig config;
  DnsPublishing dns;
  // The setting keys seen, plus "label" once any label line was accepted; Setting finds duplicates
  // with it and Finish finds missing settings.
  std::set<std::string> given;
  std::set<std::string> labelsGiven;
  std::string problem;

  bool Fail(size_t line, const std::string& what) {
    problem = "line " + std::to_string(line) + ": " + what;
    return false;
  }

  bool Label(size_t line, std::string_view rest) {
    // Splitting at the last '=' lets a name contain one: "a=b = host" gives the name "a=b" and the
    // label "host". A label can never hold '='.
    const size_t equals = rest.rfind('=');
    if (equals == std::string_view::npos) return Fail(line, "label needs NAME = LABEL");
    const std::string_view utf8Name = Trimmed(rest.substr(0, equals));
    const std::string label = Lower(Trimmed(rest.substr(equals + 1)));
    const std::optional<std::string> name = rtl::Cp932FromUtf8(utf8Name);
    if (!name) return Fail(line, "the name is not UTF-8 text that code page 932 can hold");
    if (std::string why = NameProblem(*name); !why.empty()) return Fail(line, why);
    if (!IsHostLabel(label)) {
      return Fail(line, "the label is not a host label (letters, digits and '-', at most 63)");
    }
    // The key is the converted name, so duplicates are judged by their code page 932 bytes.
    if (!dns.labels.emplace(*name, label).second) {
      return Fail(line, "a label for this name is given twice");
    }
    // Two names under one label would replace each other's records in DNS. The label is already in
    // lower case here, so "Home" and "home" collide, as they do in DNS.
    if (!labelsGiven.insert(label).second) return Fail(line, "this label is given to two names");
    // A label alone already counts as configuring publishing, so Finish then asks for zone,
    // primary and key-file.
    given.insert("label");
    return true;
  }

  bool Setting(size_t line, const std::string& key, std::string_view value) {
    // trusted-proxy may repeat; the test stops before the insert, so it is never recorded in
    // given.
    if (key != "trusted-proxy" && !given.insert(key).second) {
      return Fail(line, key + " is given twice");
    }
    if (key == "zone") {
      const std::optional<std::string> zone = ZoneName(value);
      if (!zone) return Fail(line, "the zone is not a domain name");
      dns.zone = *zone;
    } else if (key == "primary") {
      const std::optional<Address> primary = ParseAddress(value);
      // A '%' would introduce an IPv6 scope, as in fe80::1%eth0, which is refused here.
      if (!primary || value.find('%') != std::string_view::npos) {
        return Fail(line, "primary must be the server's IPv4 or IPv6 address");
      }
      dns.primary = *primary;
    } else if (key == "port") {
      const std::optional<std::uint32_t> port = Number(value, 1, 65535);
      if (!port) return Fail(line, "port must be a number from 1 to 65535");
      dns.port = static_cast<std::uint16_t>(*port);
    } else if (key == "key-file") {
      // A relative path would depend on the working directory the process happens to be started
      // in.
      if (!value.starts_with('/')) return Fail(line, "key-file must be an absolute path");
      dns.keyFile = value;
    } else if (key == "ttl") {
      // The upper limit is 2^31 - 1, the largest TTL that DNS allows.
      const std::optional<std::uint32_t> ttl = Number(value, 0, 2147483647);
      if (!ttl) return Fail(line, "ttl must be a number of seconds from 0 to 2147483647");
      dns.ttl = *ttl;
    } else if (key == "trusted-proxy") {
      const std::optional<AddressPrefix> prefix = ParsePrefix(value);
      if (!prefix) return Fail(line, "trusted-proxy must be an address or a prefix (a.b.c.d/n)");
      config.trustedProxies.push_back(*prefix);
    } else {
      return Fail(line, "unknown setting " + key.substr(0, 40));
    }
    return true;
  }

  bool Line(size_t line, std::string_view text) {
    text = Trimmed(text);
    if (text.empty() || text.starts_with('#')) return true;
    // This runs after trimming, so a carriage return at the line's end is already gone but one
    // inside the line is refused. Bytes from 0x80 up pass, which UTF-8 names need.
    if (std::any_of(text.begin(), text.end(), [](char c) {
          const auto byte = static_cast<unsigned char>(c);
          return (byte < 0x20 && c != '\t') || byte == 0x7F;
        }))
      return Fail(line, "a control character");
    // The blank after the word is required: "label=x" falls through to Setting and fails there as
    // an unknown setting.
    if (text.starts_with("label") && text.size() > 5 && (text[5] == ' ' || text[5] == '\t')) {
      return Label(line, text.substr(6));
    }
    // The first '=' splits here, unlike in Label, so a value such as a key file's path may itself
    // contain '='.
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) return Fail(line, "a setting needs KEY = VALUE");
    const std::string key = Lower(Trimmed(text.substr(0, equals)));
    const std::string_view value = Trimmed(text.substr(equals + 1));
    if (value.empty()) return Fail(line, (key.empty() ? "a setting" : key) + " has no value");
    return Setting(line, key, value);
  }

  // Publishing is configured whole or not at all.
  bool Finish() {
    const bool any = std::any_of(given.begin(), given.end(),
                                 [](const std::string& key) { return key != "trusted-proxy"; });
    // With no publishing setting config.dns stays empty, and a file of trusted proxies alone is
    // valid.
    if (!any) return true;
    for (const char* needed : {"zone", "primary", "key-file"}) {
      if (!given.contains(needed)) {
        problem = std::string("publishing needs zone, primary and key-file: no ") + needed;
        return false;
      }
    }
    // Lengths wait until the whole file is read, because the zone may stand below the labels. With
    // a zone of 200 bytes a label may have 52: 52 + 1 + 200 = 253.
    for (const auto& [name, label] : dns.labels) {
      if (label.size() + 1 + dns.zone.size() > 253) {
        problem = "the label " + label + " makes a name longer than 253 bytes";
        return false;
      }
    }
    config.dns = dns;
    return true;
  }
};

}  // namespace

bool IsHostLabel(std::string_view text) {
  if (text.empty() || text.size() > 63 || text.front() == '-' || text.back() == '-') return false;
  // Explicit ranges keep the answer independent of the locale and refuse every byte outside ASCII.
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
  });
}

// The first problem ends the reading, and the outcome then carries an empty configuration, not the
// settings read before it.
ConfigOutcome ParseConfig(std::string_view text) {
  Reader reader;
  size_t line = 0;
  while (!text.empty()) {
    ++line;
    const size_t newline = text.find('\n');
    // Without a final newline, newline is npos and substr yields the rest as the last line.
    if (!reader.Line(line, text.substr(0, newline))) return {{}, reader.problem};
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
  }
  if (!reader.Finish()) return {{}, reader.problem};
  return {reader.config, {}};
}

TsigKeyOutcome LoadTsigKey(const std::string& path) {
  const OperatorFile file = ReadOperatorFile(path);
  if (!file.problem.empty()) return {{}, "key file " + path + ": " + file.problem};
  // Any permission for others is enough to refuse, not only reading: 0640 passes, 0644 and 0641 do
  // not.
  if ((file.mode & S_IRWXO) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(file.mode & 07777));
    return {{},
            "key file " + path + " may be read by any user (mode " + mode +
                "): its key is a secret; chmod o-rwx it"};
  }
  TsigKeyOutcome key = ParseTsigKey(file.text);
  if (!key.problem.empty()) key.problem = "key file " + path + ": " + key.problem;
  return key;
}

ConfigOutcome LoadConfig(const std::string& path) {
  const OperatorFile file = ReadOperatorFile(path);
  if (!file.problem.empty()) return {{}, "configuration " + path + ": " + file.problem};
  ConfigOutcome outcome = ParseConfig(file.text);
  if (!outcome.problem.empty()) {
    outcome.problem = "configuration " + path + ": " + outcome.problem;
    return outcome;
  }
  // The key file is read only when publishing is configured. If its key cannot be used the whole
  // configuration is dropped, trusted proxies included.
  if (outcome.config.dns) {
    TsigKeyOutcome key = LoadTsigKey(outcome.config.dns->keyFile);
    if (!key.problem.empty()) return {{}, key.problem};
    outcome.config.dns->key = key.key;
  }
  return outcome;
}

std::optional<std::string> PublishedName(const DnsPublishing& dns, const std::string& name) {
  const auto given = dns.labels.find(name);
  if (given != dns.labels.end()) return given->second + "." + dns.zone;
  // Finish checked only the configured labels, so a name serving as its own label has its length
  // checked here.
  if (!IsHostLabel(name) || name.size() + 1 + dns.zone.size() > 253) return std::nullopt;
  return Lower(name) + "." + dns.zone;
}

}  // namespace tolvane::server
