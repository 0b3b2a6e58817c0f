// Name lookup that a deadline or a stop can end, though the system's resolver cannot.
#pragma once

#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "http/socket_connection.h"

namespace tolvane::http {

// ResolveHost bounded by a deadline. The system resolver cannot be cancelled, so it runs
// on a thread of its own; a lookup that outlives the deadline, or one still running when
// stop is requested, is abandoned to finish there, and the caller gets EHttpError at once.
// An address's text is no name: it is read at once, on the caller's thread, whatever
// resolver is in place.
std::vector<SocketAddress> LookupHost(const std::string& host, int port, Deadline deadline,
                                      std::stop_token stop = {});

using Resolver = std::function<std::vector<SocketAddress>(const std::string& host, int port)>;

// LookupHost with another resolver in place of the system's.
std::vector<SocketAddress> LookupHostWith(const Resolver& resolve, const std::string& host,
                                          int port, Deadline deadline, std::stop_token stop = {});

// Puts a resolver in place of the system's for every LookupHost while it lives, so that
// tests of names that do not resolve, or resolve slowly, need no name server. One at a time.
class ResolverOverride {
 public:
  explicit ResolverOverride(Resolver resolve);
  ~ResolverOverride();
  ResolverOverride(const ResolverOverride&) = delete;
  ResolverOverride& operator=(const ResolverOverride&) = delete;
};

}  // namespace tolvane::http
