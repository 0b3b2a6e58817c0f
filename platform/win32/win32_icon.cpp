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

}  // namespace

Win32Icon::Win32Icon() : small_(LoadProgramIcon(SM_CXSMICON)), large_(LoadProgramIcon(SM_CXICON)) {}

Win32Icon::~Win32Icon() {
  DestroyIcon(small_);
  DestroyIcon(large_);
}

}  // namespace tolvane::win32
