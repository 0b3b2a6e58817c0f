#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/form.h"
#include "tests/app/window_driver.h"

namespace tolvane::test {

// A message box as the harness answered it. Texts in UTF-8.
struct AnsweredBox {
  std::string caption;
  std::string text;
  BoxIcon icon;
  int buttonCount;
  bool modal;                        // the program's windows took no input while it was up
  std::vector<std::string> buttons;  // their texts, left to right
};

// The name of a program's executable on this build's system.
extern const char kExecutableName[];

// A real application of this build's backend, made with a test executable's path, whose
// boxes are answered at once and recorded, and which counts the requests to end its loop.
// What the contract tests need of the backend and cannot say through the platform
// interface; each backend has its own.
class BackendHarness {
 public:
  BackendHarness();
  explicit BackendHarness(AnsiString exeName);
  // Told, the way its system tells a program, to start minimised; params besides.
  struct StartedMinimised {
    std::vector<AnsiString> params;
  };
  explicit BackendHarness(StartedMinimised start);
  ~BackendHarness();
  BackendHarness(const BackendHarness&) = delete;
  BackendHarness& operator=(const BackendHarness&) = delete;

  TApplication& App();
  std::vector<AnsweredBox>& Boxes() { return boxes_; }
  int Terminations() const;

  // Runs the action once, when the loop or a wait next dispatches.
  void Later(std::function<void()> action);

  // From a worker: whether the interface thread handles what the worker posts to it,
  // within ten seconds.
  bool HandledOnTheInterfaceThread();

  // The desktop's viewer: told each page the program asks it to open, answers whether it
  // started; viewerFound: whether the desktop has anything that opens a page at all.
  void SetViewer(std::function<bool(const OpenedPage&)> viewer, bool viewerFound = true);
  // How a Yes/No box is answered.
  void AnswerYesNo(bool yes);

  // Whether the desktop shows a notification area, where the program's icon can appear.
  void SetNotificationArea(bool present);

  // The tip of the form's icon (identifier 1) as the notification area shows it, in
  // UTF-8; nothing while the area shows no such icon.
  std::optional<std::string> TrayTip(TForm& form);
  // How many of the program's icons the notification area shows.
  int TrayIconCount();
  // The notification area reports a double click on the form's icon (identifier 1).
  void DoubleClickTrayIcon(TForm& form);

  // The window's own minimise box, and the restore a person asks of the taskbar.
  void MinimiseByTheWindow(TForm& form);
  void RestoreByTheWindow(TForm& form);

  // A control of the form, by its design name, as a person sees and uses it: the text
  // shown in a box or on a label (UTF-8), a drop-down box's list, whether it takes input.
  std::string Shown(TForm& form, const char* name);
  int ShownItemCount(TForm& form, const char* comboName);
  void Pick(TForm& form, const char* comboName, int index);
  bool Usable(TForm& form, const char* name);
  // A click of the mouse, as the button reports it.
  void Press(TForm& form, const char* buttonName);

  // The form's menu bar as shown: each menu's text (UTF-8, with its access key's &) and
  // its items' texts. A choice of the item at a place, as the menu reports it.
  struct ShownMenu {
    std::string text;
    std::vector<std::string> items;
  };
  std::vector<ShownMenu> MenuBar(TForm& form);
  void Choose(TForm& form, int menu, int item);

  // The form's window as a person sees it.
  std::string ShownTitle(TForm& form);
  bool Enabled(TForm& form);
  bool Minimized(TForm& form);
  // Closing hides the window; it stays, to be shown again.
  bool StillThere(TForm& form);

  // Ends the loop with a failure if the test still loops after ten seconds, so that a
  // fault shows as a failure rather than a hang.
  class LoopGuard {
   public:
    explicit LoopGuard(BackendHarness& harness);
    ~LoopGuard();
    LoopGuard(const LoopGuard&) = delete;
    LoopGuard& operator=(const LoopGuard&) = delete;

   private:
    struct Timer;
    std::unique_ptr<Timer> timer_;
  };

 private:
  struct Backend;
  explicit BackendHarness(std::unique_ptr<Backend> backend);
  std::unique_ptr<Backend> backend_;
  std::vector<AnsweredBox> boxes_;
};

}  // namespace tolvane::test
