// TApplication, what the program asks of the window system as a whole; each backend has one.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/box_icon.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/form_design.h"
#include "platform/minimise_state.h"
#include "platform/tray_icon.h"
#include "platform/window_wait.h"
#include "text/ansi_string.h"
#include "text/exceptions.h"

namespace tolvane {

// Help commands.
constexpr int kHelpFinder = 11;

// The platform's application object: title, boxes, the message loop and the factory of
// windows and timers. One per process, built by the front end's main and passed down. The
// rules live here; a backend supplies what talks to its toolkit, in the protected part.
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

  AnsiString Title() const { return title_; }
  void SetTitle(const AnsiString& title) { title_ = title; }
  AnsiString HelpFile;
  // Whether the message loop shows the main window when it starts.
  bool ShowMainForm = true;

  virtual std::unique_ptr<TForm> CreateForm(const FormDesign& design) = 0;
  virtual std::unique_ptr<TTimer> CreateTimer() = 0;
  virtual TMessageWait& MessageWait() = 0;

  // A modal box of the application: the program's caption, the text, one OK button, no icon.
  void ShowMessage(const AnsiString& caption, const AnsiString& text);
  // A modal box with a warning icon and the buttons Yes and No: true for Yes. Closing the
  // box by other means answers No.
  virtual bool AskYesNo(const AnsiString& caption, const AnsiString& text) = 0;
  // The report of an error that escaped a handler: stop icon, the text with a full stop
  // appended, the application title as caption. The program carries on.
  void ShowException(const AnsiString& message);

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

  // Minimises the application: its windows disappear, then OnMinimize runs, and then the
  // main window is placed as the handler left the application window: minimised on the
  // taskbar, or hidden. Nothing happens when it is minimised already. The form's own
  // minimise button comes here.
  void Minimize();
  // Restores a minimised application: its window comes back (and the main form with it
  // when that was visible before), then OnRestore runs. Nothing happens otherwise.
  void Restore();
  TNotifyEvent OnMinimize;
  TNotifyEvent OnRestore;
  // Shows or hides the application window, which carries the taskbar entry. Where the
  // desktop has no notification area, hiding keeps the entry so that the program can
  // always be reached.
  void ShowApplicationWindow(bool show);
  // Makes the application the one the user works with.
  virtual void SetForegroundWindow() = 0;

  // Opens the page of HelpFile (HelpPagePath) in the desktop's viewer, at the part that
  // command (such as kHelpFinder) asks for where the viewer can be told; a box says so
  // when the page is missing or cannot be shown.
  void HelpCommand(int command, int data);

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

  // The message loop: shows the main form unless ShowMainForm is false (minimised when
  // the start asked for that), and returns when the application terminates.
  int Run(TForm& mainForm);
  // Ends the message loop once the events being handled are done with, waits and boxes
  // included, so that a request in progress is never cut short.
  void Terminate();
  bool Terminated() const { return terminated_; }

 protected:
  // The start asked for the program minimised: Run minimises the application.
  void StartMinimised() { startIconic_ = true; }

  // A modal box with one OK button over the program's windows; texts in UTF-8.
  virtual void ShowBox(const std::string& caption, const std::string& text, BoxIcon icon) = 0;

  // The main window: from Run on, mainForm; before, the first form made.
  virtual void SetMainForm(TForm& mainForm) = 0;
  // Shows the main form as the message loop starts.
  virtual void ShowMainWindow() = 0;
  // Takes the main window off the screen as the application minimises, unless the user
  // minimised it already.
  virtual void TakeAwayMainWindow() = 0;
  // Places the minimised main window: minimised on the taskbar, or hidden.
  virtual void PlaceMinimisedMainWindow(bool onTaskbar) = 0;
  // Whether the notification area shows an icon that can bring the main window back.
  virtual bool IconBringsMainWindowBack() const = 0;
  // Brings the main window back from minimised or hidden.
  virtual void BringBackMainWindow() = 0;

  // A file name of the program (code page 932 on Windows, the file system's bytes
  // elsewhere) as this system names the file.
  virtual std::filesystem::path PathOf(const AnsiString& name) const = 0;
  // Asks the desktop's viewer to show the page; false when it did not start. A viewer that
  // starts and then finds nothing to show the page with is answered by the backend, with
  // the box of no viewer.
  virtual bool OpenHelpPage(const std::filesystem::path& page, int command) = 0;
  // Whether the desktop has anything that shows the page.
  virtual bool HasHelpViewer(const std::filesystem::path& page) const = 0;

  // Runs the message loop until Terminated(); the loop's end is woken by WakeLoop.
  virtual int RunLoop() = 0;
  virtual void WakeLoop() = 0;

  // A box with the warning icon under the window's title; text in UTF-8.
  void ShowWarning(const std::string& text);
  // Places the minimised main window as the application window and the icon now allow: on
  // the taskbar, or hidden. Nothing happens unless the application is minimised. A backend
  // calls it when its icon comes or goes.
  void PlaceMinimisedWindow();

 private:
  AnsiString exeName_;
  std::vector<AnsiString> params_;
  std::vector<std::string> unholdableParams_;
  AnsiString title_;
  MinimiseState minimiseState_;
  bool startIconic_ = false;
  bool terminated_ = false;
};

// The program from its start to its end, which the program provides and each backend's
// entry calls with its application object: names the help file, sets the title, creates the
// main window, starts an unattended run when asked, and runs the message loop.
int ProgramEntry(TApplication& Application);

}  // namespace tolvane
