// TMessageWait, the wait every request waits through; each program gives its own kind.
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
  // A job takes the token before it starts.
  virtual std::stop_token StopToken() const { return {}; }
  // Ends the waits of the job in progress at once; nothing when no job runs.
  virtual void StopJob() {}
};

}  // namespace tolvane
