/*
 * Forwards each call to a TfrmMain held by reference, so the form must outlive this object.
 */
#pragma once

#include "app/frm_main.h"

namespace tolvane {

// The window tests' way to the main window's state and private operations.
class TfrmMainTestAccess {
 public:
  explicit TfrmMainTestAccess(TfrmMain& form) : form_(form) {}

  // Returned by reference, so a test can change the window's own data as well as read it;
  // HttpResult gives a copy.
  tyUserData& UserData() { return form_.UserData; }
  std::int16_t HttpResult() const { return form_.HttpResult; }
  // Lets a test shorten the wait for a server that does not answer.
  void SetRequestTimeOut(int milliseconds) { form_.RequestTimeOut = milliseconds; }
  TEdit& txtStatus() { return form_.txtStatus; }
  TEdit& txtIPAddress() { return form_.txtIPAddress; }
  AnsiString GetVersionText() { return form_.GetVersionText(); }
  void EnableControls(bool enabled) { form_.EnableControls(enabled); }
  bool SetIPAddress(const AnsiString& url, const AnsiString& name) {
    return form_.SetIPAddress(url, name);
  }
  bool GetIPAddress(const AnsiString& url, const AnsiString& name) {
    return form_.GetIPAddress(url, name);
  }

 private:
  TfrmMain& form_;
};

}  // namespace tolvane
