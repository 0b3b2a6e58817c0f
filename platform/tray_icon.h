// Icons and the notification-area icon's record and messages, in the program's own names.
#pragma once

#include <cstdint>

namespace tolvane {

class TForm;

// An icon of the backend's, such as the program's own icon.
class TIcon {
 public:
  virtual ~TIcon() = default;
};

// Window messages that the notification-area icon reports, in its lParam. The names differ
// from <windows.h>'s macros for the same values, which would otherwise replace them.
constexpr std::uint32_t kWmMouseMove = 0x0200;
constexpr std::uint32_t kWmLButtonDown = 0x0201;
constexpr std::uint32_t kWmLButtonUp = 0x0202;
constexpr std::uint32_t kWmLButtonDblClk = 0x0203;
constexpr std::uint32_t kWmRButtonDown = 0x0204;
constexpr std::uint32_t kWmRButtonUp = 0x0205;
constexpr std::uint32_t kWmMButtonUp = 0x0208;

constexpr std::uint32_t kNifMessage = 1;
constexpr std::uint32_t kNifIcon = 2;
constexpr std::uint32_t kNifTip = 4;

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
