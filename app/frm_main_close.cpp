#include "app/frm_main.h"

namespace tolvane {

void TfrmMain::cmdEndClick() {
  timerAutoRun->SetEnabled(false);
  AutoRunning = false;
  form_->Close();
}

// A save that fails ends the close here: the window, the lists and the icon stay, so the
// user can mend the interval and close again. A close while the first run waits is let
// through; that run then ends with its request in progress.
void TfrmMain::FormClose(TCloseAction& Action) {
  if (AutoRunning) {
    Action = TCloseAction::None;
    return;
  }
  SaveSettings();
  IniFile.reset();
  UserData.UserNameList.reset();
  UserData.CheckURLList.reset();
  Application.ShellNotifyIcon(NotifyIconMessage::Delete, TrayIconData);
  Application.ShowApplicationWindow(true);
  Pair.Close();
  Action = TCloseAction::Free;
}

void TfrmMain::menuMainHelpHelpClick() { Application.HelpCommand(kHelpFinder, 0); }

}  // namespace tolvane
