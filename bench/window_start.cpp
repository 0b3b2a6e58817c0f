// The program's main window, created as the program creates it, shown, painted once and
// ended as soon as the event loop runs: the start of the window, for measuring.
#include <QTimer>

#include "app/frm_main.h"
#include "platform/qt/qt_application.h"
#include "resources/texts.h"

int main(int argc, char** argv) {
  tolvane::qt::QtApplication app(argc, argv);
  app.HelpFile = tolvane::texts::kHelpFile;
  app.SetTitle(tolvane::texts::kApplicationTitle);
  tolvane::TfrmMain frmMain(app);
  QTimer::singleShot(0, [&app] { app.Terminate(); });
  return app.Run(frmMain.Form());
}
