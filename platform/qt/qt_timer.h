// The Qt backend's timer; its rules are PeriodicTimer's.
#pragma once

#include <QTimer>

#include "platform/application.h"
#include "platform/periodic_timer.h"

namespace tolvane::qt {

// A timer on a QTimer.
class QtTimer : public PeriodicTimer {
 public:
  explicit QtTimer(TApplication& application);

 private:
  void StartTicks(int milliseconds) override;
  void StopTicks() override;

  QTimer timer_;
};

}  // namespace tolvane::qt
