// TApplication, what the program asks of the window system as a whole; each backend has one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/form.h"
#include "platform/form_design.h"
#include "platform/tray_icon.h"
#include "platform/window_wait.h"
#include "text/ansi_string.h"
#include "text/exceptions.h"

namespace tolvane {

// Help commands.
constexpr int kHelpFinder = 11;

// The platform's application object: title, boxes, the message loop and the factory of
// windows and timers. One per process, built by the front end's main and passed down.
class TApplication {
 public:
  TApplication(AnsiString exeName, std::vector<AnsiString> params,
               std::vector<std::string> unholdableParams = {})
      : exeName_(std::move(exeName)),
        params_(std::move(params)),
        unholdableParams_(std::move(unholdableParams)) {}
  virtual ~TApplication() = default;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The full path of the running executable.
  const AnsiString& ExeName() const { return exeName_; }
  // Command-line parameters after the program's own path, as the caller split them, in code
  // page 932.
  const std::vector<AnsiString>& Params() const { return params_; }
  // Parameters that code page 932 cannot hold, as the system gave them: they are not among
  // Params, as a window of that code page could never have been given them.
  const std::vector<std::string>& UnholdableParams() const { return unholdableParams_; }

  virtual AnsiString Title() const = 0;
  virtual void SetTitle(const AnsiString& title) = 0;
  AnsiString HelpFile;
  // Whether the message loop shows the main window when it starts.
  bool ShowMainForm = true;

  virtual std::unique_ptr<TForm> CreateForm(const FormDesign& design) = 0;
  virtual std::unique_ptr<TTimer> CreateTimer() = 0;
  virtual TMessageWait& MessageWait() = 0;

  // A modal box of the application: the program's caption, the text, one OK button, no icon.
  virtual void ShowMessage(const AnsiString& caption, const AnsiString& text) = 0;
  // A modal box with a warning icon and the buttons Yes and No: true for Yes. Closing the
  // box by other means answers No.
  virtual bool AskYesNo(const AnsiString& caption, const AnsiString& text) = 0;
  // The report of an error that escaped a handler: stop icon, the text with a full stop
  // appended, the application title as caption. The program carries on.
  virtual void ShowException(const AnsiString& message) = 0;

  // The program's icon: the window's, the taskbar's and the notification area's.
  virtual const TIcon* Icon() const = 0;
  // The program's icon marked as a warning, for a notification-area icon that must tell
  // that something failed while the window is out of sight.
  virtual const TIcon* WarningIcon() const = 0;
  // Adds, changes or removes the notification-area icon named by the record's form and
  // uID; its mouse messages reach that form through TForm::OnMessage. False when the
  // desktop refused, such as for an icon added twice or changed before it was added. An
  // icon added while the desktop shows no notification area appears when one starts.
  virtual bool ShellNotifyIcon(NotifyIconMessage message, const TNotifyIconData& data) = 0;

  // Minimises the application: its windows disappear, then OnMinimize runs. Nothing
  // happens when it is minimised already. The form's own minimise button comes here.
  virtual void Minimize() = 0;
  // Restores a minimised application: its window comes back (and the main form with it
  // when that was visible before), then OnRestore runs. Nothing happens otherwise.
  virtual void Restore() = 0;
  TNotifyEvent OnMinimize;
  TNotifyEvent OnRestore;
  // Shows or hides the application window, which carries the taskbar entry. Where the
  // desktop has no notification area, hiding keeps the entry so that the program can
  // always be reached.
  virtual void ShowApplicationWindow(bool show) = 0;
  // Makes the application the one the user works with.
  virtual void SetForegroundWindow() = 0;

  // Asks the help viewer for command (such as kHelpFinder) on HelpFile.
  virtual void HelpCommand(int command, int data) = 0;

  // Runs an event handler; an error that escapes it is reported, not propagated.
  void Dispatch(const TNotifyEvent& handler) noexcept;
  // Dispatches a copy of the handler: a handler that replaces itself stays alive to its end.
  void Raise(const TNotifyEvent& handler);

  // Makes this process the one that runs for key (the settings file's path) in this
  // user's session, and true; false when another process holds key: that one is then asked
  // to come forward (OnAnotherStart runs there). Held until the application ends.
  virtual bool ClaimInstance(const AnsiString& key) = 0;
  // Another start for the key this process claimed asked it to come forward.
  TNotifyEvent OnAnotherStart;
  // The desktop session ends, or the system asks the program to end (a termination
  // signal): what a close would keep must be kept now, without asking anything. Unless
  // only the session's data was asked for, the application then terminates.
  TNotifyEvent OnEndSession;

  // The message loop: shows the main form unless ShowMainForm is false, and returns when
  // the application terminates.
  virtual int Run(TForm& mainForm) = 0;
  virtual void Terminate() = 0;

 private:
  AnsiString exeName_;
  std::vector<AnsiString> params_;
  std::vector<std::string> unholdableParams_;
};

// The program from its start to its end, which the program provides and each backend's
// entry calls with its application object: names the help file, sets the title, creates the
// main window, starts an unattended run when asked, and runs the message loop.
int ProgramEntry(TApplication& Application);

}  // namespace tolvane
