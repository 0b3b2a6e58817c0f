#include "platform/qt/qt_message_wait.h"

#include <QEventLoop>
#include <exception>
#include <thread>

namespace tolvane::qt {

void QtMessageWait::RunDispatching(const std::function<void()>& job) {
  QEventLoop loop;
  std::exception_ptr error;
  std::thread worker([&] {
    try {
      job();
    } catch (...) {
      error = std::current_exception();
    }
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace tolvane::qt
