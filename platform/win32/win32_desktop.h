// What the Win32 backend asks of the shell: its notification area and its document viewers.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <functional>
#include <string>

namespace tolvane::win32 {

// What the application asks of the shell. Tests put their own answers in place of the
// shell's.
struct Win32Desktop {
  // Shell_NotifyIconW: false when the shell refused (or there is no notification area).
  std::function<bool(DWORD message, NOTIFYICONDATAW& data)> notifyIcon;
  // Opens a document in its viewer (ShellExecuteW "open"); false when none started.
  std::function<bool(const std::wstring& path)> openDocument;
  // Whether any program is registered to open the document (FindExecutableW).
  std::function<bool(const std::wstring& path)> hasViewer;
};

// The answers of the shell this process runs under.
Win32Desktop RealDesktop();

}  // namespace tolvane::win32
