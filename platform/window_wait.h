// TWindowWait, the window's wait: a job on a worker while the window keeps dispatching.
#pragma once

#include <functional>
#include <stop_token>

#include "http/message_wait.h"

namespace tolvane {

// The window's waits: every job has a stop of its own, which StopJob requests; a stop asked
// while no job runs is no stop, so that no later job finds its token stopped.
class TWindowWait : public TMessageWait {
 public:
  std::stop_token StopToken() const override { return jobStop_.get_token(); }
  void StopJob() override {
    if (jobs_ > 0) jobStop_.request_stop();
  }

 protected:
  // RunOnWorker for the backends' waits, keeping the jobs' stop: once the outermost job
  // ends, a stopped source is replaced for the next.
  void RunJob(const std::function<void()>& job, const std::function<void()>& finished,
              const std::function<void()>& dispatch);

 private:
  std::stop_source jobStop_;
  int jobs_ = 0;
};

// The part of a wait that every backend shares: runs job on a worker thread and calls
// finished on that thread once the job has ended, however it ended; meanwhile dispatch runs
// on the caller's thread, and must return only after finished has been called. An error
// that escaped the job is thrown again here, once the worker has been joined.
void RunOnWorker(const std::function<void()>& job, const std::function<void()>& finished,
                 const std::function<void()>& dispatch);

}  // namespace tolvane
