// The wait tolvane-cli and the tests use; the window's is platform/window_wait.h.
#pragma once

#include <stop_token>
#include <utility>

#include "http/message_wait.h"

namespace tolvane {

// The wait of a program without windows: there are no messages to dispatch, so the job
// simply runs on the calling thread. A stop requested on the token given (from another
// thread, as on a signal) ends the job's waits.
class TBlockingWait : public TMessageWait {
 public:
  TBlockingWait() = default;
  explicit TBlockingWait(std::stop_token stop) : stop_(std::move(stop)) {}

  void RunDispatching(const std::function<void()>& job) override { job(); }
  std::stop_token StopToken() const override { return stop_; }

 private:
  std::stop_token stop_;
};

}  // namespace tolvane
