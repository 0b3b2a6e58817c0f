#include "app/frm_main.h"
#include "resources/texts.h"

namespace tolvane {

int ProgramEntry(TApplication& Application) {
  Application.HelpFile = texts::kHelpFile;
  Application.SetTitle(texts::kApplicationTitle);
  TfrmMain frmMain(Application);
  if (frmMain.IsAutoMode()) Application.Dispatch([&frmMain] { frmMain.StartAutoRun(); });
  return Application.Run(frmMain.Form());
}

}  // namespace tolvane
