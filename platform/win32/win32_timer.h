#pragma once

#include <windows.h>

#include "platform/controls.h"

namespace tolvane::win32 {

class Win32Application;

// A timer as a window platform's timer component: enabled with a one-second period when
// created, and silent while its period is zero. Each start takes a new timer identifier,
// so a WM_TIMER left in the queue by an earlier period is never taken for a tick.
class Win32Timer : public TTimer {
 public:
  explicit Win32Timer(Win32Application& application);
  ~Win32Timer() override;
  Win32Timer(const Win32Timer&) = delete;
  Win32Timer& operator=(const Win32Timer&) = delete;

  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override;
  int Interval() const override { return interval_; }
  void SetInterval(int milliseconds) override;

  // A WM_TIMER of this timer's current period.
  void Tick();

 private:
  void Restart();

  Win32Application& application_;
  int interval_ = 1000;
  bool enabled_ = true;
  UINT_PTR id_ = 0;
};

}  // namespace tolvane::win32
