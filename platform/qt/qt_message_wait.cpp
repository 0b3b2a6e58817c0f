// The nested event loop of a wait, ended only by its job.
#include "platform/qt/qt_message_wait.h"

#include <QEventLoop>

namespace tolvane::qt {

void QtMessageWait::RunDispatching(const std::function<void()>& job) {
  QEventLoop loop;
  RunJob(
      job, [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); },
      [&loop] { loop.exec(); });
}

}  // namespace tolvane::qt
