#pragma once

#include <functional>

namespace tolvane {

// How a synchronous call waits: the job runs on a worker while the caller's thread keeps
// dispatching window messages, so handlers may run before this returns. Nested waits
// unwind last in, first out.
class TMessageWait {
 public:
  virtual ~TMessageWait() = default;
  virtual void RunDispatching(const std::function<void()>& job) = 0;
};

}  // namespace tolvane
