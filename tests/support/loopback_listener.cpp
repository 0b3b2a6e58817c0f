/*
 * Accepts connections on one thread and hands each to the caller's function on a thread of its
 * own, until the destructor's stop signal ends the accept loop.
 */
#include "tests/support/loopback_listener.h"

#include <optional>
#include <utility>

namespace tolvane::test {

LoopbackListener::LoopbackListener(std::string bindAddress, Serve serve)
    : bindAddress_(std::move(bindAddress)),
      listening_(StreamSocket::Bound(bindAddress_)),
      serve_(std::move(serve)) {
  listening_.Listen(16);
  port_ = listening_.Port();
  listening_.MakeNonBlocking();
  // Started last, because the thread uses the listening socket and serve_ at once.
  acceptor_ = std::thread([this] { Accept(); });
}

LoopbackListener::~LoopbackListener() {
  stop_.Set();
  // The acceptor goes first: while it runs it may still append to servers_, which the loop below
  // walks.
  acceptor_.join();
  for (auto& server : servers_) server.join();
}

std::string LoopbackListener::BaseUrl(std::string_view scheme) const {
  const bool ipv6 = bindAddress_.find(':') != std::string::npos;
  return std::string(scheme) + "://" + (ipv6 ? "[" + bindAddress_ + "]" : bindAddress_) + ":" +
         std::to_string(port_);
}

void LoopbackListener::Accept() {
  while (WaitFor(listening_, Readiness::kReadable, &stop_, std::nullopt) == Woken::kReady) {
    StreamSocket accepted = listening_.Accept();
    if (!accepted.IsOpen()) continue;
    servers_.emplace_back(
        [this, socket = std::move(accepted)]() mutable { serve_(std::move(socket), stop_); });
  }
}

}  // namespace tolvane::test
