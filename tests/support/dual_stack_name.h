// A host name with an address of each family, each served by a loopback server of its own:
// a dual-stack service as a request sees it, without a name server.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "http/name_lookup.h"
#include "tests/support/loopback_server.h"
#include "tests/support/stream_socket.h"

namespace tolvane::test {

class DualStackName {
 public:
  // What the name offers of a family.
  enum class Offer {
    Served,     // an address, with a server answering on it
    Refused,    // an address where nothing listens: a connection is refused at once
    NoAddress,  // no address of the family at all
  };

  // The name resolves to ::1 first, then 127.0.0.1, as a system that prefers IPv6 does.
  // Throws std::system_error when this machine has no IPv6 loopback.
  DualStackName(LoopbackServer::Handler ipv4, LoopbackServer::Handler ipv6,
                Offer ipv4Offer = Offer::Served, Offer ipv6Offer = Offer::Served)
      : v4_(std::move(ipv4), "127.0.0.1"),
        v6_(std::move(ipv6), "::1"),
        refusingV4_(StreamSocket::Bound("127.0.0.1")),
        refusingV6_(StreamSocket::Bound("::1")),
        override_([this, ipv4Offer, ipv6Offer](const std::string&, int) {
          std::vector<http::SocketAddress> found;
          Add(found, "::1", ipv6Offer, v6_.Port(), refusingV6_.Port());
          Add(found, "127.0.0.1", ipv4Offer, v4_.Port(), refusingV4_.Port());
          return found;
        }) {}

  // The name, or nothing where this machine has no IPv6 loopback (the test is then skipped).
  static std::optional<DualStackName> Make(LoopbackServer::Handler ipv4,
                                           LoopbackServer::Handler ipv6,
                                           Offer ipv4Offer = Offer::Served,
                                           Offer ipv6Offer = Offer::Served) {
    try {
      return std::optional<DualStackName>(std::in_place, std::move(ipv4), std::move(ipv6),
                                          ipv4Offer, ipv6Offer);
    } catch (const std::system_error&) {
      return std::nullopt;
    }
  }

  // The check URL of the name; its port is the name's to choose, as each address has its own.
  static std::string Url(const std::string& path = "/r.cgi") { return "http://dual.test" + path; }

  const LoopbackServer& ipv4() const { return v4_; }
  const LoopbackServer& ipv6() const { return v6_; }

 private:
  static void Add(std::vector<http::SocketAddress>& found, const char* address, Offer offer,
                  int servedPort, int refusingPort) {
    if (offer == Offer::NoAddress) return;
    const auto each =
        http::ResolveHost(address, offer == Offer::Served ? servedPort : refusingPort);
    found.insert(found.end(), each.begin(), each.end());
  }

  LoopbackServer v4_, v6_;
  StreamSocket refusingV4_, refusingV6_;  // bound, never listening
  http::ResolverOverride override_;
};

}  // namespace tolvane::test
