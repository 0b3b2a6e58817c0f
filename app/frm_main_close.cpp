// Ending the window: the end button, the close and the last save of the settings.
#include "app/frm_main.h"
#include "resources/texts.h"

namespace tolvane {

void TfrmMain::cmdEndClick() {
  timerAutoRun->SetEnabled(false);
  AutoRunning = false;
  form_->Close();
}

// A save that fails is said with its reason, and the user chooses: No keeps the window, the
// lists and the icon, so the interval can be mended and the close tried again; Yes leaves
// without saving, since a file that can never be written must never hold the program.
// A close while a request waits ends that request at once.
void TfrmMain::FormClose(TCloseAction& Action) {
  if (AutoRunning) {
    Action = TCloseAction::None;
    return;
  }
  if (!SaveOrAskToLeave()) {
    Action = TCloseAction::None;
    return;
  }
  StopRequestInProgress();
  IniFile.reset();
  UserData.UserNameList.reset();
  UserData.CheckURLList.reset();
  Application.ShellNotifyIcon(NotifyIconMessage::Delete, TrayIconData);
  Application.ShowApplicationWindow(true);
  Pair.Close();
  Action = TCloseAction::Free;
}

bool TfrmMain::SaveOrAskToLeave() {
  try {
    SaveSettings();
    return true;
  } catch (const Exception& e) {
    return Application.AskYesNo(texts::kMessageCaption, e.Message() + texts::kLeaveWithoutSaving);
  }
}

// Nothing may hold up the end of a session: no box, no refusal, no request left to run out.
// The save is tried; whatever stops it, the program goes.
void TfrmMain::FormEndSession() {
  if (!IniFile) return;
  timerAutoRun->SetEnabled(false);
  AutoRunning = false;
  Pair.Close();
  StopRequestInProgress();
  try {
    SaveSettings();
  } catch (const Exception&) {
  } catch (const std::exception&) {
  }
  Application.ShellNotifyIcon(NotifyIconMessage::Delete, TrayIconData);
}

void TfrmMain::StopRequestInProgress() { Application.MessageWait().StopJob(); }

void TfrmMain::menuMainHelpHelpClick() { Application.HelpCommand(kHelpFinder, 0); }

}  // namespace tolvane
