// The resolver on a thread of its own, abandoned when the deadline or a stop comes first.
#include "http/name_lookup.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "http/http_error.h"

namespace tolvane::http {

// Shared by the caller and the lookup thread; whichever lets go last frees it.
struct PendingLookup {
  std::mutex mutex;
  std::condition_variable_any finished;
  bool done = false;
  std::vector<SocketAddress> addresses;
  std::exception_ptr error;
};

namespace {

std::mutex overrideMutex;
Resolver overridden;  // empty: the system's resolver

Resolver CurrentResolver() {
  const std::lock_guard lock(overrideMutex);
  return overridden ? overridden : Resolver(ResolveHost);
}

std::shared_ptr<PendingLookup> StartThread(const Resolver& resolve, const std::string& host,
                                           int port) {
  auto lookup = std::make_shared<PendingLookup>();
  std::thread([lookup, resolve, host, port] {
    std::vector<SocketAddress> addresses;
    std::exception_ptr error;
    try {
      addresses = resolve(host, port);
    } catch (...) {
      error = std::current_exception();
    }
    const std::lock_guard lock(lookup->mutex);
    lookup->addresses = std::move(addresses);
    lookup->error = error;
    lookup->done = true;
    lookup->finished.notify_all();
  }).detach();
  return lookup;
}

}  // namespace

ResolverOverride::ResolverOverride(Resolver resolve) {
  const std::lock_guard lock(overrideMutex);
  overridden = std::move(resolve);
}

ResolverOverride::~ResolverOverride() {
  const std::lock_guard lock(overrideMutex);
  overridden = nullptr;
}

HostLookup::HostLookup(const std::string& host, int port) : host_(host) {
  // A thread costs a one-shot request more memory than the rest of its lookup.
  if (std::optional<std::vector<SocketAddress>> literal = LiteralAddress(host, port)) {
    addresses_ = std::move(*literal);
  } else {
    pending_ = StartThread(CurrentResolver(), host, port);
  }
}

HostLookup::HostLookup(const Resolver& resolve, const std::string& host, int port)
    : host_(host), pending_(StartThread(resolve, host, port)) {}

std::vector<SocketAddress> HostLookup::Wait(Deadline deadline, std::stop_token stop) {
  if (!pending_) return std::move(addresses_);
  PendingLookup& lookup = *pending_;
  std::unique_lock lock(lookup.mutex);
  if (!lookup.finished.wait_until(lock, stop, deadline, [&] { return lookup.done; })) {
    if (stop.stop_requested()) throw EHttpError("The request was stopped");
    throw EHttpError("Timed out resolving host " + host_);
  }
  if (lookup.error) std::rethrow_exception(lookup.error);
  return std::move(lookup.addresses);
}

}  // namespace tolvane::http
