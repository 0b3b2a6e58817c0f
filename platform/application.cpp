// The one place where an error that escapes a handler is caught and reported.
#include "platform/application.h"

#include <new>

#include "platform/help_page.h"
#include "platform/shown_text.h"

namespace tolvane {

void TApplication::Dispatch(const TNotifyEvent& handler) noexcept {
  if (!handler) return;
  try {
    handler();
  } catch (const Exception& e) {
    ShowException(e.Message());
  } catch (const std::bad_alloc&) {
    ShowException("Out of memory");
  } catch (const std::exception& e) {
    ShowException(e.what());
  }
}

void TApplication::Raise(const TNotifyEvent& handler) {
  const TNotifyEvent copy = handler;
  Dispatch(copy);
}

void TApplication::ShowMessage(const AnsiString& caption, const AnsiString& text) {
  ShowBox(ShownUtf8FromAnsi(caption), ShownUtf8FromAnsi(text), BoxIcon::None);
}

void TApplication::ShowException(const AnsiString& message) {
  ShowBox(ShownUtf8FromAnsi(title_), ShownUtf8FromAnsi(message + "."), BoxIcon::Stop);
}

void TApplication::ShowWarning(const std::string& text) {
  ShowBox(ShownUtf8FromAnsi(title_), text, BoxIcon::Warning);
}

// The window goes before OnMinimize runs and is placed only after it: the handler decides
// whether the taskbar entry stays (the window's hides it where the icon can bring the window
// back), and a window placed before would show on the taskbar for a moment, only to leave.
void TApplication::Minimize() {
  if (!minimiseState_.Minimise()) return;
  TakeAwayMainWindow();
  Dispatch(OnMinimize);
  PlaceMinimisedWindow();
}

void TApplication::Restore() {
  if (!minimiseState_.Restore()) return;
  BringBackMainWindow();
  Dispatch(OnRestore);
}

void TApplication::ShowApplicationWindow(bool show) {
  minimiseState_.ShowApplicationWindow(show);
  PlaceMinimisedWindow();
}

// A main window that is not minimised keeps the visibility its form gave it.
void TApplication::PlaceMinimisedWindow() {
  if (!minimiseState_.Minimised()) return;
  PlaceMinimisedMainWindow(
      minimiseState_.KeepsTaskbarEntry([this] { return IconBringsMainWindowBack(); }));
}

void TApplication::HelpCommand(int command, int /*data*/) {
  const std::filesystem::path page = HelpPagePath(PathOf(ExeName()), PathOf(HelpFile));
  std::error_code error;
  if (!std::filesystem::is_regular_file(page, error)) {
    ShowWarning(CannotShowHelpText(page, true));
    return;
  }
  if (OpenHelpPage(page, command)) return;
  // The page is there: what is missing is most often anything to show it with.
  ShowWarning(CannotShowHelpText(page, HasHelpViewer(page)));
}

int TApplication::Run(TForm& mainForm) {
  if (terminated_) return 0;
  SetMainForm(mainForm);
  if (ShowMainForm) {
    if (startIconic_) {
      Minimize();
    } else {
      ShowMainWindow();
    }
  }
  // A handler run on the way there may have asked to end already.
  if (terminated_) return 0;
  return RunLoop();
}

void TApplication::Terminate() {
  terminated_ = true;
  WakeLoop();
}

}  // namespace tolvane
