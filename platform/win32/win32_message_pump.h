// The Win32 backend's message dispatch, shared by its loop and its waits.
#pragma once

#include <windows.h>

namespace tolvane::win32 {

// Hands one message to its window, through IsDialogMessageW for the program's forms so
// that Tab, the arrow keys and mnemonics move between controls.
void DispatchOne(MSG& message);

// Dispatches every message waiting in the thread's queue. A WM_QUIT is put back for the
// loop that owns it.
void DispatchPending();

}  // namespace tolvane::win32
