#pragma once

#include <QTimer>

#include "platform/application.h"
#include "platform/controls.h"

namespace tolvane::qt {

// A timer as a window platform's timer component: enabled with a one-second period when
// created, and silent while its period is zero.
class QtTimer : public TTimer {
 public:
  explicit QtTimer(TApplication& application);
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override;
  int Interval() const override { return timer_.interval(); }
  void SetInterval(int milliseconds) override;

 private:
  void Restart();

  QTimer timer_;
  bool enabled_ = true;
};

}  // namespace tolvane::qt
