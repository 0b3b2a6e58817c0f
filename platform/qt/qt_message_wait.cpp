#include "platform/qt/qt_message_wait.h"

#include <QEventLoop>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace tolvane::qt {

void QtMessageWait::RunDispatching(const std::function<void()>& job) {
  QEventLoop loop;
  std::mutex mutex;
  std::condition_variable doneChanged;
  bool done = false;
  std::exception_ptr error;

  std::thread worker([&] {
    try {
      job();
    } catch (...) {
      error = std::current_exception();
    }
    const std::lock_guard lock(mutex);
    done = true;
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    doneChanged.notify_one();
  });
  // Counted only once the worker runs: a worker that could not start leaves no wait behind.
  ++depth_;
  loop.exec();
  // The loop also ends when the whole application is told to exit; the job still has to
  // finish before its data goes out of scope, so wait for it without spinning.
  {
    std::unique_lock lock(mutex);
    doneChanged.wait(lock, [&] { return done; });
  }
  worker.join();
  --depth_;

  if (depth_ == 0) afterOutermost_();
  if (error) std::rethrow_exception(error);
}

}  // namespace tolvane::qt
