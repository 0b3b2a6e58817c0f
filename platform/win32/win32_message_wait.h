// The Win32 backend's wait for a request: messages pumped while the job runs on a worker.
#pragma once

#include <functional>

#include "platform/window_wait.h"

namespace tolvane::win32 {

// Runs a job on a worker thread while the user-interface thread keeps dispatching its
// messages, sleeping in MsgWaitForMultipleObjectsEx until a message comes or the worker
// signals its end: no polling. Only the job ends the wait.
class Win32MessageWait : public TWindowWait {
 public:
  void RunDispatching(const std::function<void()>& job) override;
};

}  // namespace tolvane::win32
