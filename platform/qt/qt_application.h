// The Qt backend's application object: loop, boxes, windows, icons, minimising, help and the
// one running process per settings file.
#pragma once

#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <vector>

#include "platform/application.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_end_signals.h"
#include "platform/qt/qt_icon.h"
#include "platform/qt/qt_instance.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_message_wait.h"
#include "platform/qt/qt_notify_icons.h"

namespace tolvane::qt {

// The application object on Qt Widgets. It creates the QApplication unless one exists.
//
// Qt has no window of the application's own: the main window (the first form made, or the
// one Run was given) carries the taskbar entry itself. Minimised, it is shown minimised
// while the application window is shown, and hidden while that is hidden; but where the
// desktop has no notification area it stays minimised on the taskbar, so that the program
// can always be brought back. The user's own minimising and restoring of the main window
// take the same way as Minimize and Restore.
class QtApplication : public TApplication {
 public:
  // The running program: ExeName is the executable's absolute path as the file system
  // spells it (file names are opened with these bytes); Params are argv[1..] less Qt's own
  // options (such as -style), in code page 932; those that it cannot hold are
  // UnholdableParams instead. "-iconic", the desktops' way to ask for a start minimised, is
  // taken out of them: Run then minimises the application. argc and argv must outlive the
  // application.
  QtApplication(int& argc, char** argv);
  // An application with the given path and parameters, for tests.
  QtApplication(AnsiString exeName, std::vector<AnsiString> params,
                std::vector<std::string> unholdableParams = {});
  ~QtApplication() override;

  std::unique_ptr<TForm> CreateForm(const FormDesign& design) override;
  std::unique_ptr<TTimer> CreateTimer() override;
  TMessageWait& MessageWait() override { return wait_; }

  bool AskYesNo(const AnsiString& caption, const AnsiString& text) override;

  const TIcon* Icon() const override { return icon_.get(); }
  const TIcon* WarningIcon() const override;
  bool ShellNotifyIcon(NotifyIconMessage message, const TNotifyIconData& data) override;

  void SetForegroundWindow() override;

  bool ClaimInstance(const AnsiString& key) override;
  // The session ends (the session manager asks for the program's data) or a termination
  // signal came: OnEndSession runs, and with terminate the application then ends.
  void EndSession(bool terminate);

  // A form's window has closed: closing the main form ends the program.
  void FormClosed(const TForm& form);

  // Every box from now on is answered by answerer instead of a person; empty: by a person.
  void SetBoxAnswerer(BoxAnswerer answerer) { answerer_ = std::move(answerer); }
  // How the answerer answers a Yes/No box.
  void SetYesNoAnswer(bool yes) { answerYes_ = yes; }
  // What the application asks of the desktop; tests replace the answers.
  QtDesktop& Desktop() { return desktop_; }

 protected:
  void ShowBox(const std::string& caption, const std::string& text, BoxIcon icon) override;
  void SetMainForm(TForm& form) override;
  void ShowMainWindow() override;
  void TakeAwayMainWindow() override;
  void PlaceMinimisedMainWindow(bool onTaskbar) override;
  bool IconBringsMainWindowBack() const override { return desktop_.hasNotificationArea(); }
  void BringBackMainWindow() override;
  std::filesystem::path PathOf(const AnsiString& name) const override { return name; }
  bool OpenHelpPage(const std::filesystem::path& page, int command) override;
  bool HasHelpViewer(const std::filesystem::path& /*page*/) const override {
    return desktop_.hasViewer();
  }
  int RunLoop() override { return mainLoop_.exec(); }
  void WakeLoop() override;

 private:
  struct CommandLine {
    std::vector<AnsiString> params;
    std::vector<std::string> unholdable;
    bool iconic = false;
  };
  class WindowStateWatch;

  // Qt takes its own options out of argc and argv as it starts: the parameters are read
  // only after that.
  QtApplication(std::unique_ptr<QApplication> ownApplication, int& argc, char** argv);
  QtApplication(std::unique_ptr<QApplication> ownApplication, AnsiString exeName,
                CommandLine commandLine);
  static CommandLine SplitCommandLine(std::vector<AnsiString> params,
                                      std::vector<std::string> unholdable);
  static CommandLine ReadCommandLine(int argc, char** argv);
  void MainWindowStateChanged();

  std::unique_ptr<QApplication> ownApplication_;
  // Not Qt's own loop: exiting that would end every nested loop with it.
  QEventLoop mainLoop_;
  QtMessageWait wait_;
  BoxAnswerer answerer_;
  bool answerYes_ = false;
  QtDesktop desktop_ = RealDesktop();
  std::unique_ptr<QtIcon> icon_;
  // Painted when a failure first asks for it, not at every start.
  mutable std::unique_ptr<QtIcon> warningIcon_;
  QtInstance instance_;
  // Only the running program takes over the termination signals, never a test.
  std::unique_ptr<QtEndSignals> endSignals_;
  std::unique_ptr<QtNotifyIcons> notifyIcons_;
  TForm* mainForm_ = nullptr;
  QPointer<QMainWindow> mainWindow_;
  std::unique_ptr<WindowStateWatch> windowStateWatch_;
};

}  // namespace tolvane::qt
