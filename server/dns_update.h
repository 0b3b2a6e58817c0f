// One DNS UPDATE, signed with the key, to the zone's primary server, bounded in time.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "server/address.h"
#include "server/config.h"

namespace tolvane::server {

// The longest one publish may take, its wait for another publish, the answer and a TCP retry
// included: a dead DNS server must not hold a CGI request, nor its web server's worker, for
// longer.
constexpr std::chrono::milliseconds kPublishBound{3000};

// What an update came to.
struct UpdateOutcome {
  bool applied = false;
  // Why not, in a few words for the reply: the server's answer (NOTAUTH, REFUSED) or what
  // happened instead ("no answer").
  std::string reason;
  // More of it for the web server's error log.
  std::string detail;
};

using PublishDeadline = std::chrono::steady_clock::time_point;

// Replaces the name's record of the address's family (A or AAAA) with the address alone, at
// the configuration's TTL; the other family's record is untouched. Gives up at the deadline.
UpdateOutcome ReplaceAddress(const DnsPublishing& dns, const std::string& name,
                             const Address& address, PublishDeadline deadline);

// Removes the name's records of the families given.
UpdateOutcome RemoveAddresses(const DnsPublishing& dns, const std::string& name,
                              const std::vector<Family>& families, PublishDeadline deadline);

}  // namespace tolvane::server
