// The one place where an error that escapes a handler is caught and reported.
#include "platform/application.h"

#include <new>

namespace tolvane {

void TApplication::Dispatch(const TNotifyEvent& handler) noexcept {
  if (!handler) return;
  try {
    handler();
  } catch (const Exception& e) {
    ShowException(e.Message());
  } catch (const std::bad_alloc&) {
    ShowException("Out of memory");
  } catch (const std::exception& e) {
    ShowException(e.what());
  }
}

void TApplication::Raise(const TNotifyEvent& handler) {
  const TNotifyEvent copy = handler;
  Dispatch(copy);
}

}  // namespace tolvane
