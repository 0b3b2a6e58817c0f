#pragma once

#include <cstdint>
#include <memory>

#include "app/user_data.h"
#include "platform/application.h"
#include "platform/rtl/nmhttp.h"
#include "service/request.h"

namespace tolvane {

// The main window: its controls, its handlers and the program's state. Its methods are
// split by subsystem: app/ (creation, version caption, locking), service/ (requests),
// settings/, autorun/.
class TfrmMain {
 public:
  // Builds the window from its design and runs the creation steps.
  explicit TfrmMain(TApplication& application);
  TfrmMain(const TfrmMain&) = delete;
  TfrmMain& operator=(const TfrmMain&) = delete;

  TForm& Form() { return *form_; }
  bool IsAutoMode() const { return AutoMode; }

 private:
  // Window tests reach the state and the private operations through this.
  friend class TfrmMainTestAccess;

  TApplication& Application;
  std::unique_ptr<TForm> form_;

  // Controls, as the window's design names them.
  TLabel& labelCheckURL;
  TLabel& labelUserName;
  TComboBox& comboUserName;
  TButton& cmdAddUserName;
  TButton& cmdDeleteUserName;
  TButton& cmdEnd;
  TButton& cmdManualSet;
  TButton& cmdManualGet;
  TLabel& labelIPAddress;
  TEdit& txtIPAddress;
  TGroupBox& groupRunAuto;
  TLabel& labelInterval1;
  TEdit& txtInterval;
  TLabel& labelInterval2;
  TButton& cmdRunAuto;
  TLabel& labelLastUpdate;
  TLabel& labelStatus;
  TEdit& txtStatus;
  TMenuItem& menuMainHelpHelp;
  std::unique_ptr<TTimer> timerAutoRun;
  TNMHTTP NMHTTP1;
  TComboBox& comboCheckURL;
  TButton& cmdAddCheckURL;
  TButton& cmdDeleteCheckURL;

  void BindEvents();
  AnsiString GetVersionText();
  void EnableControls(bool Enabled);

  // Creation (app/frm_main.cpp).
  void FormCreate();
  void ShowVersionCaption();
  void FillControlsFromUserData();

  // Settings (settings/).
  void LoadSettings();

  // Requests (service/frm_main_requests.cpp).
  bool SetIPAddress(const AnsiString& CheckURL, const AnsiString& UserName);
  bool GetIPAddress(const AnsiString& CheckURL, const AnsiString& UserName);
  void cmdManualSetClick();
  void cmdManualGetClick();
  void NMHTTP1Success(CmdType Cmd);
  void NMHTTP1Failure(CmdType Cmd);
  // Sends one request and shows its reply in the status box, or the NG text when it did
  // not come to an outcome; true when the service answered with success.
  bool RunRequest(service::RequestKind kind, const AnsiString& CheckURL,
                  const AnsiString& UserName);
  // Takes the two boxes into UserData and answers missing input; true when both are given.
  bool TakeManualInput();

  // State of the program, created with the window and kept until it ends.
  tyUserData UserData;
  bool AutoMode = false;
  std::int16_t HttpResult = 0;
  // Tests shorten it so that a silent server ends a request quickly.
  int RequestTimeOut = service::kRequestTimeOut;
};

}  // namespace tolvane
