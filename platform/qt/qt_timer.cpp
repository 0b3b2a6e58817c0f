#include "platform/qt/qt_timer.h"

namespace tolvane::qt {

QtTimer::QtTimer(TApplication& application) {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(1000);
  QObject::connect(&timer_, &QTimer::timeout, &timer_, [this, &application] {
    const TNotifyEvent handler = OnTimer;
    application.Dispatch(handler);
  });
  Restart();
}

void QtTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Restart();
}

void QtTimer::SetInterval(int milliseconds) {
  if (milliseconds == timer_.interval()) return;
  timer_.stop();
  timer_.setInterval(milliseconds);
  Restart();
}

// A change of either setting starts a fresh period; setting the same value again does not.
void QtTimer::Restart() {
  if (enabled_ && timer_.interval() > 0) {
    timer_.start();
  } else {
    timer_.stop();
  }
}

}  // namespace tolvane::qt
