// The Win32 backend's timer; its rules are PeriodicTimer's.
#pragma once

#include <windows.h>

#include "platform/periodic_timer.h"

namespace tolvane::win32 {

class Win32Application;

// A timer on the application's message window. Each start takes a new timer identifier,
// so a WM_TIMER left in the queue by an earlier period is never taken for a tick.
class Win32Timer : public PeriodicTimer {
 public:
  explicit Win32Timer(Win32Application& application);
  ~Win32Timer() override;
  Win32Timer(const Win32Timer&) = delete;
  Win32Timer& operator=(const Win32Timer&) = delete;

  // A WM_TIMER of this timer's current period.
  using PeriodicTimer::Tick;

 private:
  void StartTicks(int milliseconds) override;
  void StopTicks() override;

  Win32Application& application_;
  UINT_PTR id_ = 0;
};

}  // namespace tolvane::win32
