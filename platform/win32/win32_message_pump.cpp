// Dispatches messages with the keyboard navigation of dialogs, leaving WM_QUIT to its loop.
#include "platform/win32/win32_message_pump.h"

#include "platform/win32/win32_form.h"

namespace tolvane::win32 {

void DispatchOne(MSG& message) {
  const HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  if (root != nullptr && Win32Form::IsFormWindow(root) && IsDialogMessageW(root, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void DispatchPending() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    DispatchOne(message);
  }
}

}  // namespace tolvane::win32
