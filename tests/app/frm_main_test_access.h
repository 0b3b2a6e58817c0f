/*
 * Forwards calls straight to one live form and keeps no copy of its state. A read therefore shows
 * the form as it is at that moment, and a change made through a returned reference, such as the
 * settings', acts on the form itself.
 */
#pragma once

#include "app/frm_main.h"

namespace tolvane {

// The window tests' way to the main window's state and private operations.
class TfrmMainTestAccess {
 public:
  explicit TfrmMainTestAccess(TfrmMain& form) : form_(form) {}

  tyUserData& UserData() { return form_.UserData; }
  std::int16_t HttpResult() const { return form_.Requests.HttpResult(); }
  bool AutoMode() const { return form_.AutoMode; }
  bool AutoRunning() const { return form_.AutoRunning; }
  bool Minimized() const { return form_.Minimized; }
  std::int32_t ElapsedMinutes() const { return form_.ElapsedMinutes; }
  const TNotifyIconData& TrayIconData() const { return form_.TrayIconData; }
  TTimer& timerAutoRun() { return *form_.timerAutoRun; }
  TEdit& txtStatus() { return form_.txtStatus; }
  TEdit& txtIPAddress() { return form_.txtIPAddress; }
  const TIniFile* IniFile() const { return form_.IniFile.get(); }

  void SetRequestTimeOut(int milliseconds) { form_.RequestTimeOut = milliseconds; }
  // The automatic-run tests fix the time here so that the last-update label can be compared with a
  // literal.
  void SetClock(std::function<TDateTime()> clock) { form_.Clock = std::move(clock); }

  AnsiString GetVersionText() { return form_.GetVersionText(); }
  void EnableControls(bool enabled) { form_.EnableControls(enabled); }
  void RefreshTrayTip() { form_.RefreshTrayTip(); }
  bool SetIPAddress(const AnsiString& url, const AnsiString& name) {
    return form_.SetIPAddress(url, name);
  }
  bool GetIPAddress(const AnsiString& url, const AnsiString& name) {
    return form_.GetIPAddress(url, name);
  }

 private:
  // Borrowed, so the form must outlive this object; the fixture declares the form first and so
  // destroys it last.
  TfrmMain& form_;
};

}  // namespace tolvane
