/*
 * Carries a job's exception from a worker thread back to the caller.
 */
#include "platform/message_wait.h"

#include <exception>
#include <thread>

namespace tolvane {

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
  // Joining first orders the worker's write of error before this thread's read.
  worker.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace tolvane
