// Starts and stops a WM_TIMER as PeriodicTimer asks, with a new identifier for each period.
#include "platform/win32/win32_timer.h"

#include "platform/win32/win32_application.h"

namespace tolvane::win32 {

Win32Timer::Win32Timer(Win32Application& application)
    : PeriodicTimer(application), application_(application) {
  Restart();
}

Win32Timer::~Win32Timer() { StopTicks(); }

void Win32Timer::StartTicks(int milliseconds) {
  id_ = application_.StartTimer(*this, static_cast<UINT>(milliseconds));
}

void Win32Timer::StopTicks() {
  application_.StopTimer(id_);
  id_ = 0;
}

}  // namespace tolvane::win32
