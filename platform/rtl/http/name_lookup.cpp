#include "platform/rtl/http/name_lookup.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/exceptions.h"

namespace tolvane::http {
namespace {

// Shared by the caller and the lookup thread; whichever lets go last frees it.
struct Lookup {
  std::mutex mutex;
  std::condition_variable_any finished;
  bool done = false;
  std::vector<SocketAddress> addresses;
  std::exception_ptr error;
};

}  // namespace

std::vector<SocketAddress> LookupHost(const std::string& host, int port, Deadline deadline,
                                      std::stop_token stop) {
  return LookupHostWith(ResolveHost, host, port, deadline, std::move(stop));
}

std::vector<SocketAddress> LookupHostWith(const Resolver& resolve, const std::string& host,
                                          int port, Deadline deadline, std::stop_token stop) {
  auto lookup = std::make_shared<Lookup>();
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

  std::unique_lock lock(lookup->mutex);
  if (!lookup->finished.wait_until(lock, stop, deadline, [&] { return lookup->done; })) {
    if (stop.stop_requested()) throw EHttpError("The request was stopped");
    throw EHttpError("Timed out resolving host " + host);
  }
  if (lookup->error) std::rethrow_exception(lookup->error);
  return std::move(lookup->addresses);
}

}  // namespace tolvane::http
