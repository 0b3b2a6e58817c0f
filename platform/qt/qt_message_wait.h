// The Qt backend's wait for a request: a nested event loop while the job runs on a worker.
#pragma once

#include <functional>

#include "platform/window_wait.h"

namespace tolvane::qt {

// Runs a job on a worker thread while the user-interface thread keeps dispatching events
// in a nested event loop, woken by a queued call when the job is done: no polling. Only
// the job ends that loop: ending the application's loop leaves nested ones running.
class QtMessageWait : public TWindowWait {
 public:
  void RunDispatching(const std::function<void()>& job) override;
};

}  // namespace tolvane::qt
