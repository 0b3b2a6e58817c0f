// Name lookup that a deadline or a stop can end, though the system's resolver cannot.
#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "http/socket_connection.h"

namespace tolvane::http {

using Resolver = std::function<std::vector<SocketAddress>(const std::string& host, int port)>;

struct PendingLookup;

// ResolveHost, begun at once and waited for later, so that other work (TLS's start) can go
// on meanwhile. The system resolver cannot be cancelled, so it runs on a thread of its own;
// a lookup that outlives the deadline, one still running when stop is requested, or one
// never waited for is abandoned to finish there. An address's text is no name: it is read
// at once, on the caller's thread, whatever resolver is in place.
class HostLookup {
 public:
  // Starts looking host up with the resolver in place (ResolverOverride's, or the system's).
  HostLookup(const std::string& host, int port);
  // Starts looking host up with resolve, address or not.
  HostLookup(const Resolver& resolve, const std::string& host, int port);

  // The addresses found. Throws EHttpError at once when the deadline passes or stop is
  // requested first, and the resolver's error when it failed.
  std::vector<SocketAddress> Wait(Deadline deadline, std::stop_token stop = {});

 private:
  std::string host_;
  std::vector<SocketAddress> addresses_;    // an address's text, read at once
  std::shared_ptr<PendingLookup> pending_;  // null when read at once
};

// Puts a resolver in place of the system's for every HostLookup of a name while it lives, so that
// tests of names that do not resolve, or resolve slowly, need no name server. One at a time.
class ResolverOverride {
 public:
  explicit ResolverOverride(Resolver resolve);
  ~ResolverOverride();
  ResolverOverride(const ResolverOverride&) = delete;
  ResolverOverride& operator=(const ResolverOverride&) = delete;
};

}  // namespace tolvane::http
