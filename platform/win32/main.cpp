// The entry of the Windows program: the common controls, the application object, then the
// program.
#include <windows.h>

#include <commctrl.h>

#include "platform/application.h"
#include "platform/win32/win32_application.h"

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                      ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  const auto application = tolvane::win32::Win32Application::OfThisProcess();
  return tolvane::ProgramEntry(*application);
}
