#pragma once

#include <functional>

#include "platform/message_wait.h"

namespace tolvane::qt {

// Runs a job on a worker thread while the user-interface thread keeps dispatching events
// in a nested event loop, woken by a queued call when the job is done: no polling.
class QtMessageWait : public TMessageWait {
 public:
  // afterOutermost runs each time the outermost wait has returned (the application ends
  // its message loop there if it was told to terminate during the wait).
  explicit QtMessageWait(std::function<void()> afterOutermost)
      : afterOutermost_(std::move(afterOutermost)) {}

  void RunDispatching(const std::function<void()>& job) override;
  bool Waiting() const { return depth_ > 0; }

 private:
  std::function<void()> afterOutermost_;
  int depth_ = 0;
};

}  // namespace tolvane::qt
