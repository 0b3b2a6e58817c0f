// The notification-area icon record as the program fills it, for the backends' icon tests.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/application.h"
#include "platform/tray_icon.h"

namespace tolvane::test {

// The size of the record as the program gives it; the backends ignore it.
constexpr std::uint32_t kTrayRecordSize = 88;
// The program's one icon.
constexpr std::uint32_t kTrayIconId = 1;
// The message with which the icon reports to the window (the program's WM_TRAYNOTIFY).
constexpr std::uint32_t kTrayNotify = 0x8064;

// The program's icon with a message, its own icon and tip (code page 932).
inline TNotifyIconData RecordFor(TApplication& app, TForm& form, const AnsiString& tip) {
  TNotifyIconData data;
  data.cbSize = kTrayRecordSize;
  data.hWnd = &form;
  data.uID = kTrayIconId;
  data.uFlags = kNifMessage | kNifIcon | kNifTip;
  data.uCallbackMessage = kTrayNotify;
  data.hIcon = app.Icon();
  std::memcpy(data.szTip, tip.c_str(), tip.size() + 1);
  return data;
}

}  // namespace tolvane::test
