// The real shell's answers: Shell_NotifyIconW, ShellExecuteW and FindExecutableW.
#include "platform/win32/win32_desktop.h"

namespace tolvane::win32 {

namespace {

bool OpenDocument(const std::wstring& path) {
  const HINSTANCE result =
      ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // Values above 32 mean success; the type is historical.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

bool HasViewer(const std::wstring& path) {
  wchar_t program[MAX_PATH] = {};
  return reinterpret_cast<INT_PTR>(FindExecutableW(path.c_str(), nullptr, program)) > 32;
}

}  // namespace

Win32Desktop RealDesktop() {
  return {
      [](DWORD message, NOTIFYICONDATAW& data) { return Shell_NotifyIconW(message, &data) != 0; },
      OpenDocument,
      HasViewer,
  };
}

}  // namespace tolvane::win32
