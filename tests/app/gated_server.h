#pragma once

#include <condition_variable>
#include <mutex>
#include <string>

#include "tests/support/loopback_server.h"

namespace tolvane::test {

// A loopback server that answers every request with one reply, at once while its gate is
// open and only once it opens while it is shut.
class GatedServer {
 public:
  explicit GatedServer(std::string response)
      : response_(std::move(response)), server_([this](LoopbackServer::Connection& c) {
          {
            std::unique_lock lock(mutex_);
            opened_.wait(lock, [this] { return open_; });
          }
          c.Send(response_);
        }) {}
  ~GatedServer() { Open(); }

  void Shut() {
    const std::lock_guard lock(mutex_);
    open_ = false;
  }
  void Open() {
    const std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }
  LoopbackServer& server() { return server_; }

 private:
  std::string response_;
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = true;
  LoopbackServer server_;  // last: its threads use the members above
};

}  // namespace tolvane::test
