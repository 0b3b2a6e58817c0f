// The program's icons on Win32, from its resources; the tray's use is win32_notify_icons.h's.
#pragma once

#include <windows.h>

#include "platform/tray_icon.h"

namespace tolvane::win32 {

// The program's icon (the resource MAINICON, or the system's application icon where the
// executable has none) in the sizes of window captions and the notification area.
class Win32Icon : public TIcon {
 public:
  enum class Kind { Program, Warning };
  // Warning: the system's warning icon, in the same sizes.
  explicit Win32Icon(Kind kind = Kind::Program);
  ~Win32Icon() override;
  Win32Icon(const Win32Icon&) = delete;
  Win32Icon& operator=(const Win32Icon&) = delete;

  HICON Small() const { return small_; }
  HICON Large() const { return large_; }

 private:
  HICON small_;
  HICON large_;
};

}  // namespace tolvane::win32
