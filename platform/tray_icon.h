#pragma once

#include <cstdint>

namespace tolvane {

class TForm;

// An icon of the backend's, such as the program's own icon.
class TIcon {
 public:
  virtual ~TIcon() = default;
};

// Window messages that the notification-area icon reports, in its lParam.
constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
constexpr std::uint32_t WM_MBUTTONUP = 0x0208;

constexpr std::uint32_t NIF_MESSAGE = 1;
constexpr std::uint32_t NIF_ICON = 2;
constexpr std::uint32_t NIF_TIP = 4;

enum class NotifyIconMessage { Add, Modify, Delete };

// The notification-area icon record: the form that receives the icon's messages, the
// icon's identifier, the message it reports with, the icon and the tip (code page 932,
// zero-terminated).
struct TNotifyIconData {
  std::uint32_t cbSize = 0;
  TForm* hWnd = nullptr;
  std::uint32_t uID = 0;
  std::uint32_t uFlags = 0;
  std::uint32_t uCallbackMessage = 0;
  const TIcon* hIcon = nullptr;
  char szTip[64] = {};
};

}  // namespace tolvane
