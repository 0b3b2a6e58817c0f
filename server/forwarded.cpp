// Walks a forwarding chain back from the peer, past the proxies the operator trusts.
#include "server/forwarded.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace tolvane::server {
namespace {

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Empty parts are kept: "a,,b" gives three parts and an empty text gives one, so the result is
// never empty. The parts are views into text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t at = text.find(separator);
    parts.push_back(Trimmed(text.substr(0, at)));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// A hop as the headers write it: an address, "[v6]" or "[v6]:port", or "v4:port".
std::optional<Address> HopAddress(std::string_view hop) {
  // Forwarded puts quotes around values with colons or brackets, as in for="[2001:db8::1]:443".
  if (hop.size() >= 2 && hop.front() == '"' && hop.back() == '"')
    hop = hop.substr(1, hop.size() - 2);
  if (hop.starts_with('[')) {
    const size_t close = hop.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view after = hop.substr(close + 1);
    if (!after.empty() && !after.starts_with(':')) return std::nullopt;
    const std::optional<Address> address = ParseAddress(hop.substr(1, close - 1));
    return address && address->family == Family::IPv6 ? address : std::nullopt;
  }
  if (std::count(hop.begin(), hop.end(), ':') == 1) hop = hop.substr(0, hop.find(':'));
  return ParseAddress(hop);
}

// The hops of Forwarded: the for= of each element, "" for an element without one.
std::vector<std::string_view> ForwardedHops(std::string_view header) {
  std::vector<std::string_view> hops;
  for (const std::string_view element : Split(header, ',')) {
    std::string_view hop;
    for (const std::string_view pair : Split(element, ';')) {
      const size_t equals = pair.find('=');
      if (equals == std::string_view::npos) continue;
      std::string key(Trimmed(pair.substr(0, equals)));
      std::transform(key.begin(), key.end(), key.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (key == "for") hop = Trimmed(pair.substr(equals + 1));
    }
    // An element without for= still takes its place, so the walk in CallerBehind meets it and does
    // not silently step over a hop.
    hops.push_back(hop);
  }
  return hops;
}

bool Trusted(const Address& address, const std::vector<AddressPrefix>& trusted) {
  return std::any_of(trusted.begin(), trusted.end(),
                     [&](const AddressPrefix& prefix) { return PrefixHolds(prefix, address); });
}

}  // namespace

Caller CallerBehind(const Address& peer, const ForwardingHeaders& headers,
                    const std::vector<AddressPrefix>& trusted) {
  // Any client can write these headers, so they count only when the peer itself is a trusted
  // proxy.
  if (!Trusted(peer, trusted)) return {peer, {}};
  std::vector<std::string_view> hops;
  // X-Forwarded-For wins when both headers are present; a blank one counts as absent.
  if (headers.forwardedFor && !Trimmed(*headers.forwardedFor).empty()) {
    hops = Split(*headers.forwardedFor, ',');
  } else if (headers.forwarded && !Trimmed(*headers.forwarded).empty()) {
    hops = ForwardedHops(*headers.forwarded);
  } else {
    return {peer, {}};
  }
  std::optional<Address> caller;
  for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
    caller = HopAddress(*hop);
    if (!caller) return {std::nullopt, "a trusted proxy forwarded a caller that is no address"};
    // When every hop is trusted the loop runs out, and the leftmost one is the caller.
    if (!Trusted(*caller, trusted)) break;
  }
  return {caller, {}};
}

}  // namespace tolvane::server
