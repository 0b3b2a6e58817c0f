// TfrmMain, the main window: its controls, its handlers and the program's state; the rules
// the handlers apply are the core's.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "autorun/clock.h"
#include "autorun/pair_state.h"
#include "autorun/run_pair.h"
#include "http/nmhttp.h"
#include "ini/ini_file.h"
#include "ini/settings_location.h"
#include "platform/application.h"
#include "platform/version_info.h"
#include "request/request.h"
#include "request/request_client.h"
#include "settings/user_data.h"

namespace tolvane {

// The message with which the notification-area icon reports to the main window.
constexpr std::uint32_t WM_TRAYNOTIFY = 0x8064;

// The main window: its controls, its handlers and the program's state. Its methods are
// split by subsystem into app/frm_main_*.cpp; the rules they apply live in the core
// (request/, settings/, autorun/), which never sees the window.
// Makes this process the window for its settings file, and true; false when another process
// is that already: it has then been brought forward, and this start has said what became of
// the values it was given.
bool FirstStart(TApplication& Application);

class TfrmMain : private autorun::PairHost {
 public:
  // Builds the window from its design and runs the creation steps.
  explicit TfrmMain(TApplication& application);
  TfrmMain(const TfrmMain&) = delete;
  TfrmMain& operator=(const TfrmMain&) = delete;

  // Where the window of this executable keeps its settings.
  static rtl::SettingsChoice SettingsChoice(const TApplication& application);

  TForm& Form() { return *form_; }
  bool IsAutoMode() const { return AutoMode; }
  // The first run of automatic running: sends the pair at once, then starts the timer.
  void StartAutoRun();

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
  // Sends the window's requests on NMHTTP1, whose outcome events it holds.
  request::RequestClient Requests;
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

  // The notification-area icon, minimising and restoring (app/frm_main_tray.cpp).
  void AddTrayIcon();
  void RefreshTrayTip();
  void CopyTitleToTip();
  void WMTrayNotify(std::intptr_t lParam);
  void HookMinimizeAndRestore();
  void AppMinimize();
  void AppRestore();
  // The window comes back and to the front, as a double click on the icon brings it.
  void ComeForward();
  // After a pair: the icon warns, with the failed request's text as its tip, until a pair
  // succeeds; failed is null for a pair that succeeded.
  void ShowPairOutcome(const request::RequestResult* failed) override;
  // The program's own icon and the title as the tip again.
  void ClearPairWarning();

  // Automatic running and the command line (app/frm_main_autorun.cpp).
  void ReadCommandLine();
  void RunUnattendedSteps();
  void ShowCaption(const AnsiString& text);
  void cmdRunAutoClick();
  void StartStep();
  void StopAutoRun();
  void timerAutoRunTimer();
  // The first pair of a run, then running: the timer on and the program minimised.
  void RunFirstPair();
  // Sends the first pair of a run that a start held while a manual request waited.
  void SendWaitingPair();
  // Ends the run when a stop came during its pair; true when the run goes on.
  bool RunGoesOn(autorun::PairState::Next next);
  // The run's pair sends and shows through the window (autorun/run_pair.h).
  request::RequestResult SendPairRequest(request::RequestKind kind) override;
  void ShowLastUpdate(const AnsiString& text) override;
  TDateTime LocalTime() override;

  // Closing and help (app/frm_main_close.cpp).
  void cmdEndClick();
  void FormClose(TCloseAction& Action);
  // Saves for a close: true when saved, or when the user chose to leave without saving
  // after being told why the save failed.
  bool SaveOrAskToLeave();
  // The session ends: what a close does, without asking and without refusing.
  void FormEndSession();
  // Ends the request in progress at once; it then comes to nothing.
  void StopRequestInProgress();
  void menuMainHelpHelpClick();

  // Settings (app/frm_main_settings.cpp).
  void OpenSettings();
  void LoadSettings();
  void SaveSettings();

  // Remembered entries (app/frm_main_lists.cpp).
  bool AddToList(const AnsiString& Text, TStringList& List);
  bool RemoveFromList(const AnsiString& Text, TStringList& List);
  void AddToBoxAndList(TComboBox& box, TStringList& list);
  void DeleteFromBoxAndList(TComboBox& box, TStringList& list);
  void cmdAddCheckURLClick();
  void cmdDeleteCheckURLClick();
  void cmdAddUserNameClick();
  void cmdDeleteUserNameClick();

  // Requests (app/frm_main_requests.cpp).
  bool SetIPAddress(const AnsiString& CheckURL, const AnsiString& UserName);
  bool GetIPAddress(const AnsiString& CheckURL, const AnsiString& UserName);
  void cmdManualSetClick();
  void cmdManualGetClick();
  // Sends one request, saying meanwhile that it waits, and shows what it came to.
  request::RequestResult RunRequest(request::RequestKind kind, const AnsiString& CheckURL,
                                    const AnsiString& UserName);
  // Takes the two boxes into UserData and answers missing input; true when both are given
  // and the transport settings can be used.
  bool TakeRequestInput();
  // Whether the settings file's transport settings can be used; shows a message that names
  // the one that cannot otherwise.
  bool TransportUsable();
  // Whether a request waits; what meets it is decided beside this.
  bool RequestWaits() const;

  // The executable's version information as it was at start; false when it had none.
  VersionInfoBlock VersionInfo;
  bool HasVersionInfo = false;

  // State of the program, created with the window and kept until it ends.
  tyUserData UserData;
  AnsiString IniFileName;
  std::unique_ptr<TIniFile> IniFile;
  bool AutoMode = false;
  bool AutoRunning = false;
  bool Minimized = false;
  std::int32_t ElapsedMinutes = 0;
  // Where a run's pair stands: held until a manual request ends, under way, a stop asked
  // meanwhile, or the window closed.
  autorun::PairState Pair;
  // The local time of the last-update label; tests fix it.
  std::function<TDateTime()> Clock = Now;
  TNotifyIconData TrayIconData;
  // The icon shows that the last pair failed.
  bool PairWarning = false;
  // Tests shorten it so that a silent server ends a request quickly.
  int RequestTimeOut = request::kRequestTimeOut;
};

}  // namespace tolvane
