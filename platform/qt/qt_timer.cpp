// Starts and stops a QTimer as PeriodicTimer asks.
#include "platform/qt/qt_timer.h"

namespace tolvane::qt {

QtTimer::QtTimer(TApplication& application) : PeriodicTimer(application) {
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Tick(); });
  Restart();
}

void QtTimer::StartTicks(int milliseconds) {
  timer_.setInterval(milliseconds);
  timer_.start();
}

void QtTimer::StopTicks() { timer_.stop(); }

}  // namespace tolvane::qt
