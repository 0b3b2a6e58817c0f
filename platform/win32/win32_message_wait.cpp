#include "platform/win32/win32_message_wait.h"

#include <windows.h>

#include <exception>
#include <system_error>
#include <thread>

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

}  // namespace

void Win32MessageWait::RunDispatching(const std::function<void()>& job) {
  Event done;
  std::exception_ptr error;
  std::thread worker([&] {
    try {
      job();
    } catch (...) {
      error = std::current_exception();
    }
    SetEvent(done.Handle());
  });
  const HANDLE handle = done.Handle();
  // Woken by the worker's end or by any input, including what is already queued; the
  // handle is looked at first, so a stream of messages cannot hold the caller back.
  for (;;) {
    const DWORD woken =
        MsgWaitForMultipleObjectsEx(1, &handle, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woken == WAIT_OBJECT_0 + 1) {
      DispatchPending();
      continue;
    }
    // A wait that cannot watch the queue still waits for the job, without dispatching.
    if (woken != WAIT_OBJECT_0) WaitForSingleObject(handle, INFINITE);
    break;
  }
  worker.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace tolvane::win32
