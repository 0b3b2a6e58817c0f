#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/form.h"

namespace tolvane::test {

// The window tests run against each backend: this is the one they are built for.
#if defined(_WIN32)
inline constexpr bool kQtBackend = false;
#else
inline constexpr bool kQtBackend = true;
#endif

// The icon of a message box as a person sees it.
enum class BoxIcon { None, Stop, Warning, Other };  // Other: one the program never asks for

// A message box as whoever answered it saw it. Texts in UTF-8.
struct SeenBox {
  std::string caption;
  std::string text;
  BoxIcon icon;
  int buttonCount;
};

// The window's icon in the notification area as the area shows it.
struct TrayIconView {
  bool visible;
  std::string tip;  // UTF-8
  bool hasImage;
  bool warning = false;  // the program's icon marked as a warning
};

// What a person does with the icon, as the notification area reports it to the program.
enum class TrayClick { Click, RightClick, MiddleClick, DoubleClick };

// A page the desktop was asked to open: its file and the place in it (empty: the top).
struct OpenedPage {
  std::string path;  // UTF-8
  std::string fragment;
  // Where the viewer reports, after it started, that it found nothing to show the page
  // with; empty where a viewer's start is its whole answer (Windows).
  std::function<void()> foundNothing;
};

// A real application of the backend, with its boxes answered at once and recorded, and
// the desktop's answers fixed: no notification area and no viewer unless a test says so.
// Once the main window is made, what a person does with it and sees of it, by the design's
// names, with texts in UTF-8.
class WindowDriver {
 public:
  WindowDriver(AnsiString exeName, std::vector<AnsiString> params,
               std::vector<std::string> unholdable);
  ~WindowDriver();
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

  TApplication& App();
  std::vector<SeenBox>& Boxes() { return boxes_; }

  // The desktop: a notification area that reports clicks and double clicks, and a viewer
  // that records what it is asked to open.
  void SetNotificationArea(bool present);
  void RecordOpenedPages(std::vector<OpenedPage>& opened);
  // Whether the desktop has anything that could open a page (the viewer still fails).
  void SetViewerFound(bool found);
  // How Yes/No boxes are answered from now on (at first: No).
  void AnswerYesNo(bool yes);

  // The desktop session ends, as the system tells the program; false when the program
  // asked to keep the session.
  bool EndSession();
  // Another application of the backend for the same executable, as a second start of it
  // would make, with its boxes answered and recorded with this one's.
  std::unique_ptr<TApplication> AnotherStart(std::vector<AnsiString> params);

  // The form's window becomes the one driven.
  void Attach(TForm& form);

  // Sets an editable box as a person would type it.
  void Type(const char* name, const std::string& utf8);
  std::string TextOf(const char* name);   // of an editable box, as shown
  std::string Caption(const char* name);  // of a button or a label, as shown
  std::vector<std::string> ItemsOf(const char* comboName);
  bool IsEnabled(const char* name);
  void Click(const char* buttonName);
  void TriggerMenu(const char* menuName);
  bool MenuEnabled(const char* menuName);

  bool WindowVisible();
  bool WindowMinimized();
  std::string WindowTitle();

  // The window's icon, or nothing when there is none (or more than one).
  std::optional<TrayIconView> TrayIcon();
  void ClickTrayIcon(TrayClick click);

  // Runs the action once, when the loop or a wait next dispatches.
  void Later(std::function<void()> action);

#if !defined(_WIN32)
  // Only Qt's drop-down box takes a limit on its items.
  void LimitItems(const char* comboName, int count);
#endif

 private:
  struct Backend;
  std::unique_ptr<Backend> backend_;
  std::vector<SeenBox> boxes_;
};

// A path as the program shows it, in UTF-8.
std::string ShownPath(const std::filesystem::path& path);

}  // namespace tolvane::test
