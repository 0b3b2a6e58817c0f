// What every backend's entry runs: one window per settings file, then the window's loop.
#include "app/frm_main.h"
#include "resources/texts.h"

namespace tolvane {

// A second window for the same settings file would show a second icon, and whichever closed
// last would write its lists over the other's: the running one comes forward instead. Values
// given to this start are not taken over by the running one, which keeps its own; a start
// that was given any is told so.
bool FirstStart(TApplication& Application) {
  if (Application.ClaimInstance(TfrmMain::SettingsChoice(Application).file)) return true;
  if (!Application.Params().empty() || !Application.UnholdableParams().empty()) {
    Application.ShowMessage(texts::kMessageCaption, texts::kAlreadyRunning);
  }
  return false;
}

int ProgramEntry(TApplication& Application) {
  Application.HelpFile = texts::kHelpFile;
  Application.SetTitle(texts::kApplicationTitle);
  if (!FirstStart(Application)) return 0;
  TfrmMain frmMain(Application);
  if (frmMain.IsAutoMode()) Application.Dispatch([&frmMain] { frmMain.StartAutoRun(); });
  return Application.Run(frmMain.Form());
}

}  // namespace tolvane
