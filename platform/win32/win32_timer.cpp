#include "platform/win32/win32_timer.h"

#include "platform/win32/win32_application.h"

namespace tolvane::win32 {

Win32Timer::Win32Timer(Win32Application& application) : application_(application) { Restart(); }

Win32Timer::~Win32Timer() { application_.StopTimer(id_); }

void Win32Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Restart();
}

void Win32Timer::SetInterval(int milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  Restart();
}

// A change of either setting starts a fresh period; setting the same value again does not.
void Win32Timer::Restart() {
  application_.StopTimer(id_);
  id_ = 0;
  if (enabled_ && interval_ > 0) id_ = application_.StartTimer(*this, static_cast<UINT>(interval_));
}

void Win32Timer::Tick() {
  const TNotifyEvent handler = OnTimer;
  application_.Dispatch(handler);
}

}  // namespace tolvane::win32
