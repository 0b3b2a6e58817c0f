// The worker thread of a window's wait, and the error it carries back to the caller.
#include "platform/window_wait.h"

#include <exception>
#include <thread>

namespace tolvane {

// Runs a job on a second thread while the caller's thread dispatches, and counts nested jobs so
// that a stop lasts until the outermost one ends. A job's exception waits in error, which needs no
// lock because it is read only after the join.
void RunOnWorker(const std::function<void()>& job, const std::function<void()>& finished,
                 const std::function<void()>& dispatch) {
  std::exception_ptr error;
  std::thread worker([&] {
    try {
      job();
    } catch (...) {
      error = std::current_exception();
    }
    finished();
  });
  dispatch();
  worker.join();
  if (error) std::rethrow_exception(error);
}

void TWindowWait::RunJob(const std::function<void()>& job, const std::function<void()>& finished,
                         const std::function<void()>& dispatch) {
  struct Count {
    TWindowWait& wait;
    explicit Count(TWindowWait& w) : wait(w) { ++wait.jobs_; }
    ~Count() {
      // With one job nested in another, jobs_ goes 2, 1, 0: a stop requested meanwhile stays
      // visible to the outer job.
      if (--wait.jobs_ == 0 && wait.jobStop_.stop_requested()) wait.jobStop_ = std::stop_source();
    }
  } count(*this);
  RunOnWorker(job, finished, dispatch);
}

}  // namespace tolvane
