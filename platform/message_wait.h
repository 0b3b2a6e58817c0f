#pragma once

#include <functional>
#include <stop_token>

namespace tolvane {

// How a synchronous call waits: the job runs on a worker while the caller's thread keeps
// dispatching window messages, so handlers may run before this returns. Nested waits
// unwind last in, first out.
class TMessageWait {
 public:
  virtual ~TMessageWait() = default;
  virtual void RunDispatching(const std::function<void()>& job) = 0;
  // Once stop is requested here, a job's waits end at once (a request ends with an error).
  // The window's waits give a token that is never requested: a request runs to its end.
  virtual std::stop_token StopToken() const { return {}; }
};

// The part of a wait that every backend shares: runs job on a worker thread and calls
// finished on that thread once the job has ended, however it ended; meanwhile dispatch runs
// on the caller's thread, and must return only after finished has been called. An error
// that escaped the job is thrown again here, once the worker has been joined.
void RunOnWorker(const std::function<void()>& job, const std::function<void()>& finished,
                 const std::function<void()>& dispatch);

}  // namespace tolvane
