// Loads the program's icon, or the system's, at the sizes captions and the tray ask for.
#include "platform/win32/win32_icon.h"

namespace tolvane::win32 {

namespace {

HICON LoadProgramIcon(int sizeMetric) {
  const int size = GetSystemMetrics(sizeMetric);
  auto icon = static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, size, size, 0));
  if (icon == nullptr) {
    icon = static_cast<HICON>(
        CopyImage(LoadIconW(nullptr, IDI_APPLICATION), IMAGE_ICON, size, size, 0));
  }
  return icon;
}

// A copy of its own, which the icon may destroy like the program's.
HICON LoadWarningIcon(int sizeMetric) {
  const int size = GetSystemMetrics(sizeMetric);
  return static_cast<HICON>(CopyImage(LoadIconW(nullptr, IDI_WARNING), IMAGE_ICON, size, size, 0));
}

HICON IconOfKind(Win32Icon::Kind kind, int sizeMetric) {
  return kind == Win32Icon::Kind::Warning ? LoadWarningIcon(sizeMetric)
                                          : LoadProgramIcon(sizeMetric);
}

}  // namespace

Win32Icon::Win32Icon(Kind kind)
    : small_(IconOfKind(kind, SM_CXSMICON)), large_(IconOfKind(kind, SM_CXICON)) {}

Win32Icon::~Win32Icon() {
  DestroyIcon(small_);
  DestroyIcon(large_);
}

}  // namespace tolvane::win32
