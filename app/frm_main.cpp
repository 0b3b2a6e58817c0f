// The main window's creation: its controls, its handlers bound, the settings, lists, icon
// and version caption.
#include "app/frm_main.h"

#include "autorun/tick.h"
#include "platform/version_info.h"
#include "resources/main_form_design.h"
#include "resources/texts.h"
#include "text/strings.h"

namespace tolvane {

namespace {

// Creation is one chain: the constructor looks up the controls in a form built from the design,
// binds the handlers, then runs the creation steps. UserData carries values through those steps:
// the settings file fills it, the command line is read over it, and the boxes are filled from the
// result. An unattended start is only prepared here; its first pair goes out later, through
// StartAutoRun. The version text made here also returns as the caption when a run stops.
constexpr char kUnit[] = "unitMain";
// Ends in a backslash because a value's name is appended directly, giving for example
// \StringFileInfo\041103A4\FileVersion.
constexpr char kStringTable[] = "\\StringFileInfo\\041103A4\\";

}  // namespace

// Members initialise in the header's declaration order: form_ must precede the control references
// looked up in it, and NMHTTP1 must precede Requests, which is built on it.
TfrmMain::TfrmMain(TApplication& application)
    : Application(application),
      form_(application.CreateForm(MainFormDesign())),
      labelCheckURL(form_->Label("labelCheckURL")),
      labelUserName(form_->Label("labelUserName")),
      comboUserName(form_->ComboBox("comboUserName")),
      cmdAddUserName(form_->Button("cmdAddUserName")),
      cmdDeleteUserName(form_->Button("cmdDeleteUserName")),
      cmdEnd(form_->Button("cmdEnd")),
      cmdManualSet(form_->Button("cmdManualSet")),
      cmdManualGet(form_->Button("cmdManualGet")),
      labelIPAddress(form_->Label("labelIPAddress")),
      txtIPAddress(form_->Edit("txtIPAddress")),
      groupRunAuto(form_->GroupBox("groupRunAuto")),
      labelInterval1(form_->Label("labelInterval1")),
      txtInterval(form_->Edit("txtInterval")),
      labelInterval2(form_->Label("labelInterval2")),
      cmdRunAuto(form_->Button("cmdRunAuto")),
      labelLastUpdate(form_->Label("labelLastUpdate")),
      labelStatus(form_->Label("labelStatus")),
      txtStatus(form_->Edit("txtStatus")),
      menuMainHelpHelp(form_->MenuItem("menuMainHelpHelp")),
      timerAutoRun(application.CreateTimer()),
      NMHTTP1(application.MessageWait()),
      Requests(NMHTTP1),
      comboCheckURL(form_->ComboBox("comboCheckURL")),
      cmdAddCheckURL(form_->Button("cmdAddCheckURL")),
      cmdDeleteCheckURL(form_->Button("cmdDeleteCheckURL")) {
  // Stays off until RunFirstPair has sent a pair and the run goes on.
  timerAutoRun->SetEnabled(false);
  timerAutoRun->SetInterval(autorun::kTickMilliseconds);
  BindEvents();
  FormCreate();
}

void TfrmMain::BindEvents() {
  cmdAddCheckURL.OnClick = [this] { cmdAddCheckURLClick(); };
  cmdDeleteCheckURL.OnClick = [this] { cmdDeleteCheckURLClick(); };
  cmdAddUserName.OnClick = [this] { cmdAddUserNameClick(); };
  cmdDeleteUserName.OnClick = [this] { cmdDeleteUserNameClick(); };
  cmdEnd.OnClick = [this] { cmdEndClick(); };
  cmdRunAuto.OnClick = [this] { cmdRunAutoClick(); };
  timerAutoRun->OnTimer = [this] { timerAutoRunTimer(); };
  menuMainHelpHelp.OnClick = [this] { menuMainHelpHelpClick(); };
  form_->OnClose = [this](TCloseAction& Action) { FormClose(Action); };
  form_->OnMessage = [this](std::uint32_t message, std::uintptr_t, std::intptr_t lParam) {
    // The icon's mouse event arrives in lParam; WMTrayNotify acts only on a double click.
    if (message == WM_TRAYNOTIFY) WMTrayNotify(lParam);
  };
  cmdManualSet.OnClick = [this] { cmdManualSetClick(); };
  cmdManualGet.OnClick = [this] { cmdManualGetClick(); };
  Application.OnAnotherStart = [this] { ComeForward(); };
  // After a completed close this does nothing, because FormClose has already reset IniFile.
  Application.OnEndSession = [this] { FormEndSession(); };
}

void TfrmMain::FormCreate() {
  ShowVersionCaption();
  OpenSettings();
  // Must follow OpenSettings, whose load would otherwise overwrite the values given as switches.
  ReadCommandLine();
  // SaveSettings reads these boxes back, so command-line values shown here reach the file with the
  // next save.
  FillControlsFromUserData();
  AddTrayIcon();
  HookMinimizeAndRestore();
  // Comes last because it changes the title and refreshes the tip of an icon that must already
  // have been added.
  if (AutoMode) RunUnattendedSteps();
}

// A damaged executable without its version information still gets a usable window: the
// failure is reported and the caption stays as designed. The information is read once, here:
// the file may be removed or replaced while the program runs (an uninstall, an upgrade).
void TfrmMain::ShowVersionCaption() {
  HasVersionInfo = ReadFileVersionInfo(Application.ExeName(), VersionInfo);
  try {
    // If the text cannot be built, this throws before either the caption or the title has changed.
    form_->SetCaption(GetVersionText());
    Application.SetTitle(GetVersionText());
  } catch (const Exception& e) {
    Application.ShowException(e.Message());
  }
}

void TfrmMain::FillControlsFromUserData() {
  comboCheckURL.SetText(UserData.CheckURL);
  comboUserName.SetText(UserData.UserName);
  txtInterval.SetText(rtl::IntToStr(UserData.Interval));
}

AnsiString TfrmMain::GetVersionText() {
  Assert(HasVersionInfo, kUnit, __LINE__);
  // Takes the caller's line so that a failed assertion points at the value that was missing, not
  // at this lambda.
  const auto value = [this](const char* name, int line) {
    AnsiString text;
    Assert(QueryVersionValue(VersionInfo, AnsiString(kStringTable) + name, text), kUnit, line);
    return text;
  };
  AnsiString text = value("FileDescription", __LINE__);
  text += texts::kVersionWord;
  text += value("FileVersion", __LINE__);
  text += ' ';
  text += value("LegalCopyright", __LINE__);
  return text;
}

// cmdRunAuto is left out on purpose: during a run it is the stop button.
void TfrmMain::EnableControls(bool Enabled) {
  TControl* const controls[] = {
      &labelCheckURL, &comboCheckURL,  &labelUserName,     &comboUserName,  &labelIPAddress,
      &txtIPAddress,  &labelStatus,    &txtStatus,         &labelInterval1, &labelInterval2,
      &txtInterval,   &cmdAddCheckURL, &cmdDeleteCheckURL, &cmdAddUserName, &cmdDeleteUserName,
      &cmdEnd,        &cmdManualGet,   &cmdManualSet};
  for (TControl* control : controls) control->SetEnabled(Enabled);
}

}  // namespace tolvane
