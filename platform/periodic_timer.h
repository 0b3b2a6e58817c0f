// The timer as the program sees it, with the rules every backend's timer keeps.
#pragma once

#include "platform/controls.h"

namespace tolvane {

class TApplication;

// The timer component's rules, the same on every backend: enabled with a one-second period
// when created, and silent while its period is zero or less. A change of either setting
// starts a fresh period; setting the same value again does not. The backend only starts and
// stops its toolkit's timer, and reports its ticks.
class PeriodicTimer : public TTimer {
 public:
  explicit PeriodicTimer(TApplication& application) : application_(application) {}

  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override;
  int Interval() const override { return interval_; }
  void SetInterval(int milliseconds) override;

 protected:
  // Stops the current period and starts a fresh one where the settings call for it. The
  // backend's constructor calls it once, for the period every timer starts with.
  void Restart();
  // A tick of the current period: raises OnTimer.
  void Tick();

 private:
  // The toolkit's timer: ticks every milliseconds (more than zero) until stopped.
  virtual void StartTicks(int milliseconds) = 0;
  virtual void StopTicks() = 0;

  TApplication& application_;
  int interval_ = 1000;
  bool enabled_ = true;
};

}  // namespace tolvane
