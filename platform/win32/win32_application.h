// The Win32 backend's application object: loop, boxes, windows, icons, minimising, help and
// the one running process per settings file.
#pragma once

#include <windows.h>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "platform/application.h"
#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_icon.h"
#include "platform/win32/win32_instance.h"
#include "platform/win32/win32_message_box.h"
#include "platform/win32/win32_message_wait.h"
#include "platform/win32/win32_notify_icons.h"

namespace tolvane::win32 {

class Win32Form;
class Win32Timer;

// The application object on plain Win32.
//
// The main window (the first form made, or the one Run was given) carries the taskbar
// entry itself. Minimised, it leaves the taskbar while the application window is hidden,
// but only while the notification area shows its icon, so that the program can always be
// brought back: an icon the shell refuses is offered again every kIconRetryMilliseconds, at
// most kIconRetries times, and the window comes back to the taskbar whenever the icon is
// lost.
//
// One message pump serves the main loop, the waits and nothing else: the loop ends on a
// flag, never on WM_QUIT, which a nested loop (a wait, a message box) would take for its
// own. Terminate therefore never cuts short a wait or a box: the main loop returns once the
// handler in progress is done.
class Win32Application : public TApplication {
 public:
  // The running program: ExeName from GetModuleFileNameW, Params from the wide command
  // line, both in code page 932 (a path that code page 932 cannot hold is taken in its
  // short form; a parameter keeps '?' for such characters). A start asked to be minimised
  // (the shortcut's "run minimised") starts with only the icon, like -iconic elsewhere.
  static std::unique_ptr<Win32Application> OfThisProcess();
  // An application with the given path and parameters, for tests.
  Win32Application(AnsiString exeName, std::vector<AnsiString> params, bool startIconic = false,
                   std::vector<std::string> unholdableParams = {});
  ~Win32Application() override;

  std::unique_ptr<TForm> CreateForm(const FormDesign& design) override;
  std::unique_ptr<TTimer> CreateTimer() override;
  TMessageWait& MessageWait() override { return wait_; }

  bool AskYesNo(const AnsiString& caption, const AnsiString& text) override;

  const TIcon* Icon() const override { return &icon_; }
  const TIcon* WarningIcon() const override { return &warningIcon_; }
  bool ShellNotifyIcon(NotifyIconMessage message, const TNotifyIconData& data) override;

  void SetForegroundWindow() override;

  bool ClaimInstance(const AnsiString& key) override;
  // WM_ENDSESSION for a session that ends: OnEndSession runs once, then the application
  // ends.
  void SessionEnds();

  // Every box from now on is answered by answerer instead of a person; empty: by a person.
  void SetBoxAnswerer(BoxAnswerer answerer) { answerer_ = std::move(answerer); }
  // How the answerer answers a Yes/No box.
  void SetYesNoAnswer(bool yes) { answerYes_ = yes; }
  // What the application asks of the shell; tests replace the answers.
  Win32Desktop& Desktop() { return desktop_; }
  // How long a refused icon waits before it is offered again, and how often it is.
  static constexpr int kIconRetryMilliseconds = 2000;
  static constexpr int kIconRetries = 30;
  // Tests shorten the wait.
  void SetIconRetryPeriod(int milliseconds) { iconRetry_->SetInterval(milliseconds); }
  const Win32NotifyIcons& NotifyIcons() const { return notifyIcons_; }

  // Reports from the forms.
  void FormClosed(const Win32Form& form);
  void FormDestroyed(const Win32Form& form);
  void WindowMinimised(const Win32Form& form);
  void WindowRestored(const Win32Form& form);
  void TaskbarCreated(const Win32Form& form);

  // Timers tick through the application's message window.
  UINT_PTR StartTimer(Win32Timer& timer, UINT milliseconds);
  void StopTimer(UINT_PTR id);

 protected:
  void ShowBox(const std::string& caption, const std::string& text, BoxIcon icon) override;
  void SetMainForm(TForm& form) override;
  void ShowMainWindow() override;
  void TakeAwayMainWindow() override;
  void PlaceMinimisedMainWindow(bool onTaskbar) override;
  bool IconBringsMainWindowBack() const override;
  void BringBackMainWindow() override;
  std::filesystem::path PathOf(const AnsiString& name) const override;
  // The contents stand at the top of the page: opening the page is opening them.
  bool OpenHelpPage(const std::filesystem::path& page, int command) override;
  bool HasHelpViewer(const std::filesystem::path& page) const override {
    return desktop_.hasViewer(page.wstring());
  }
  int RunLoop() override;
  void WakeLoop() override;

 private:
  static LRESULT CALLBACK TimerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND BoxOwner() const;
  // The icons have been offered to the shell: the ones it refused are offered again later.
  void IconsOffered(bool startRetries);
  void OfferMissingIcons();

  Win32MessageWait wait_;
  BoxAnswerer answerer_;
  bool answerYes_ = false;
  Win32Desktop desktop_ = RealDesktop();
  Win32Icon icon_;
  Win32Icon warningIcon_{Win32Icon::Kind::Warning};
  Win32Instance instance_;
  bool sessionEnded_ = false;
  Win32NotifyIcons notifyIcons_{desktop_};
  HWND timerWindow_ = nullptr;
  std::map<UINT_PTR, Win32Timer*> timers_;
  UINT_PTR lastTimerId_ = 0;
  std::unique_ptr<TTimer> iconRetry_;
  int iconRetriesLeft_ = 0;
  Win32Form* mainForm_ = nullptr;
};

}  // namespace tolvane::win32
