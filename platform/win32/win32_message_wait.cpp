// Pumps messages until the worker signals its end, sleeping in between.
#include "platform/win32/win32_message_wait.h"

#include <windows.h>

#include <system_error>

#include "platform/win32/win32_message_pump.h"

namespace tolvane::win32 {

namespace {

class Event {
 public:
  Event() : handle_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (handle_ == nullptr) {
      throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                              "CreateEventW");
    }
  }
  ~Event() { CloseHandle(handle_); }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  HANDLE Handle() const { return handle_; }

 private:
  HANDLE handle_;
};

// Woken by the worker's end or by any input, including what is already queued; the handle
// is looked at first, so a stream of messages cannot hold the caller back.
void DispatchUntil(HANDLE done) {
  for (;;) {
    const DWORD woken =
        MsgWaitForMultipleObjectsEx(1, &done, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woken == WAIT_OBJECT_0 + 1) {
      DispatchPending();
      continue;
    }
    // A wait that cannot watch the queue still waits for the job, without dispatching.
    if (woken != WAIT_OBJECT_0) WaitForSingleObject(done, INFINITE);
    return;
  }
}

}  // namespace

void Win32MessageWait::RunDispatching(const std::function<void()>& job) {
  Event done;
  const HANDLE handle = done.Handle();
  RunJob(
      job, [handle] { SetEvent(handle); }, [handle] { DispatchUntil(handle); });
}

}  // namespace tolvane::win32
