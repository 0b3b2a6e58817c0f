// The console's control events request the run's stop, and a close waits for the run to end.
#include <windows.h>

#include <mutex>

#include "cli/stop_signals.h"

namespace tolvane::cli {

// The console's control events (Ctrl+C, Ctrl+Break, the console closed, the user logging
// off, the system shutting down) request stop. Windows calls the handler on a thread of its
// own; for a close it ends the process once the handler returns, so the handler waits there
// (within the few seconds Windows gives) until the run has ended and the watch is gone.
struct StopSignals::Watch {
  std::stop_source stop;
  HANDLE ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

namespace {

// What the handler reaches: the stop of the one watch that exists, and its end.
std::mutex watchMutex;
std::stop_source* currentStop = nullptr;
HANDLE currentEnded = nullptr;

BOOL WINAPI OnControlEvent(DWORD event) {
  HANDLE ended = nullptr;
  {
    const std::lock_guard lock(watchMutex);
    if (currentStop == nullptr) return FALSE;
    currentStop->request_stop();
    ended = currentEnded;
  }
  const bool ending =
      event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
  if (ending && ended != nullptr) WaitForSingleObject(ended, INFINITE);
  return TRUE;
}

}  // namespace

StopSignals::StopSignals(std::stop_source stop) : watch_(std::make_unique<Watch>()) {
  watch_->stop = stop;
  {
    const std::lock_guard lock(watchMutex);
    currentStop = &watch_->stop;
    currentEnded = watch_->ended;
  }
  SetConsoleCtrlHandler(OnControlEvent, TRUE);
}

StopSignals::~StopSignals() {
  {
    const std::lock_guard lock(watchMutex);
    currentStop = nullptr;
    currentEnded = nullptr;
  }
  // A handler waiting for the end may return now; the event stays for it (a handle a
  // process ends with costs nothing). This comes before the handler is removed: removing it
  // waits until every handler has returned, so a handler still waiting would wait forever.
  if (watch_->ended != nullptr) SetEvent(watch_->ended);
  SetConsoleCtrlHandler(OnControlEvent, FALSE);
}

}  // namespace tolvane::cli
