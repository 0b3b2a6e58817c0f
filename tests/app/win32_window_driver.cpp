// The window tests' driver on Win32: controls found by their design names and driven with
// the messages a person's input makes, the icon as the application's shell record, clicks
// on it as the messages the shell sends to the window.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/win32/win32_application.h"
#include "platform/win32/win32_form.h"
#include "platform/win32/win32_text.h"
#include "resources/main_form_design.h"
#include "tests/app/win32_box_icon.h"
#include "tests/app/window_driver.h"
#include "tests/platform/win32/win32_test_support.h"
#include "text/utf16.h"

namespace tolvane::test {

// What the driver needs of Win32. The form is not owned: Attach sets it, and it must outlive what
// is done through the driver. Control and Icon bear a missing form, but the menu, window and
// session calls use it unchecked, so Attach comes before them. The actions in later are destroyed
// before the application, being declared after it.
struct WindowDriver::Backend {
  Backend(AnsiString exeName, std::vector<AnsiString> params, std::vector<std::string> unholdable)
      : app(std::move(exeName), std::move(params), false, std::move(unholdable)) {}

  HWND Control(const char* name) {
    // A missing form or control fails the test but does not end it, so callers still check for
    // null before sending anything.
    const HWND control = form != nullptr ? form->ControlHandle(name) : nullptr;
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  // The menu item's place: its menu's among the bar's, its own among its siblings'.
  std::optional<UINT> MenuId(const char* name) {
    // Windows knows the items by position and number, not by design name, so the place is counted
    // in the design's list. This holds while the window's menu is built in that order: the second
    // child of the third bar menu gives bar 2 and place 1.
    const auto& menus = MainFormDesign().menus;
    for (const MenuDesign& item : menus) {
      // A bar menu has no parent and is passed over, so asking for one by name ends in the failure
      // below.
      if (item.name != name || item.parent.empty()) continue;
      int bar = 0;
      int place = 0;
      for (const MenuDesign& other : menus) {
        if (other.name == item.parent) break;
        if (other.parent.empty()) ++bar;
      }
      for (const MenuDesign& other : menus) {
        // Compared by address, which is sound because both loops refer to the elements of the same
        // list.
        if (&other == &item) break;
        if (other.parent == item.parent) ++place;
      }
      const HMENU menu = GetSubMenu(GetMenu(form->Handle()), bar);
      return GetMenuItemID(menu, place);
    }
    ADD_FAILURE() << "no menu item " << name;
    return std::nullopt;
  }

  const NOTIFYICONDATAW* Icon() const {
    return form != nullptr ? app.NotifyIcons().Record(*form, 1) : nullptr;
  }

  win32::Win32Application app;
  win32::Win32Form* form = nullptr;
  std::vector<std::unique_ptr<win32::testing::Later>> later;
};

BoxIcon NeutralIcon(tolvane::BoxIcon icon) {
  // The parameter is the program's enumeration and the result the tests' own of the same name.
  // Other is not returned here.
  switch (icon) {
    case tolvane::BoxIcon::Stop:
      return BoxIcon::Stop;
    case tolvane::BoxIcon::Warning:
      return BoxIcon::Warning;
    case tolvane::BoxIcon::None:
      break;
  }
  return BoxIcon::None;
}

namespace {

std::string TextOfWindow(HWND window) { return rtl::Utf8FromWide(win32::WindowText(window)); }

// The mouse messages the shell sends for a click of each kind.
std::vector<UINT> MouseMessagesOf(TrayClick click) {
  switch (click) {
    case TrayClick::Click:
      return {WM_LBUTTONDOWN, WM_LBUTTONUP};
    case TrayClick::RightClick:
      return {WM_RBUTTONDOWN, WM_RBUTTONUP};
    case TrayClick::MiddleClick:
      return {WM_MBUTTONDOWN, WM_MBUTTONUP};
    case TrayClick::DoubleClick:
      break;
  }
  // The second press arrives as the double-click message instead of another button-down, so the
  // program sees a whole click before the double click.
  return {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP};
}

}  // namespace

WindowDriver::WindowDriver(AnsiString exeName, std::vector<AnsiString> params,
                           std::vector<std::string> unholdable)
    : backend_(
          std::make_unique<Backend>(std::move(exeName), std::move(params), std::move(unholdable))) {
  // The callback keeps this driver's address, which stays right because the driver can't be
  // copied.
  backend_->app.SetBoxAnswerer([this](const win32::ShownBox& box) {
    boxes_.push_back({box.caption, box.text, NeutralIcon(box.icon), box.buttonCount});
  });
  SetNotificationArea(false);
  // Opening fails until RecordOpenedPages replaces this, while a viewer is reported as found: the
  // two answers are set separately.
  backend_->app.Desktop().openDocument = [](const std::wstring&) { return false; };
  SetViewerFound(true);
}

// Defined here because deleting a Backend needs its full definition, which the header doesn't
// have.
WindowDriver::~WindowDriver() = default;

TApplication& WindowDriver::App() { return backend_->app; }

void WindowDriver::SetNotificationArea(bool present) {
  backend_->app.Desktop().notifyIcon = [present](DWORD, NOTIFYICONDATAW&) { return present; };
}

void WindowDriver::RecordOpenedPages(std::vector<OpenedPage>& opened) {
  // Holds the caller's list by reference, so the list must live as long as pages may be opened.
  backend_->app.Desktop().openDocument = [&opened](const std::wstring& path) {
    opened.push_back({rtl::Utf8FromWide(path), "", {}});
    return true;
  };
}

void WindowDriver::SetViewerFound(bool found) {
  backend_->app.Desktop().hasViewer = [found](const std::wstring&) { return found; };
}

void WindowDriver::AnswerYesNo(bool yes) { backend_->app.SetYesNoAnswer(yes); }

// As Windows ends a session: every top-level window is asked, then told.
bool WindowDriver::EndSession() {
  const HWND window = backend_->form->Handle();
  const bool allowed = SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF) != FALSE;
  // TRUE says the session does end. It is sent even after a refusal, which shows only in the
  // returned value.
  SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  return allowed;
}

// The second application writes into this driver's list of boxes, so the driver must outlive its
// use. Only the box answerer is set here: the Yes/No answer and the desktop's answers given to the
// first are not repeated.
std::unique_ptr<TApplication> WindowDriver::AnotherStart(std::vector<AnsiString> params) {
  auto app = std::make_unique<win32::Win32Application>(backend_->app.ExeName(), std::move(params));
  app->SetBoxAnswerer([this](const win32::ShownBox& box) {
    boxes_.push_back({box.caption, box.text, NeutralIcon(box.icon), box.buttonCount});
  });
  return app;
}

// A form of another backend makes the cast throw std::bad_cast.
void WindowDriver::Attach(TForm& form) { backend_->form = &dynamic_cast<win32::Win32Form&>(form); }

// Into the edit field of a drop-down box, which reports the change as typing does.
void WindowDriver::Type(const char* name, const std::string& utf8) {
  HWND target = backend_->Control(name);
  if (target == nullptr) return;
  COMBOBOXINFO combo{};
  combo.cbSize = sizeof combo;
  // For a control that is no combo box the call fails and the text goes to the control itself. A
  // combo box must get it through its inner edit field, since setting the text of the box itself
  // reports no edit change.
  if (GetComboBoxInfo(target, &combo) && combo.hwndItem != nullptr) target = combo.hwndItem;
  const std::wstring text = rtl::WideFromUtf8(utf8);
  SendMessageW(target, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string WindowDriver::TextOf(const char* name) {
  const HWND control = backend_->Control(name);
  return control != nullptr ? TextOfWindow(control) : "";
}

std::string WindowDriver::Caption(const char* name) { return TextOf(name); }

std::vector<std::string> WindowDriver::ItemsOf(const char* comboName) {
  std::vector<std::string> items;
  const HWND combo = backend_->Control(comboName);
  if (combo == nullptr) return items;
  const auto count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  // The cast keeps the comparison signed: if the count is CB_ERR (-1), 0 < -1 is false and the
  // list stays empty.
  for (WPARAM i = 0; static_cast<LRESULT>(i) < count; ++i) {
    // The length leaves out the closing null that CB_GETLBTEXT also writes. For "bob" the buffer
    // has 4 places, and the resize to the returned 3 drops the null.
    std::wstring item(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)) + 1,
                      L'\0');
    item.resize(static_cast<std::size_t>(
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
    items.push_back(rtl::Utf8FromWide(item));
  }
  return items;
}

bool WindowDriver::IsEnabled(const char* name) {
  const HWND control = backend_->Control(name);
  return control != nullptr && IsWindowEnabled(control);
}

void WindowDriver::Click(const char* buttonName) {
  if (const HWND button = backend_->Control(buttonName)) SendMessageW(button, BM_CLICK, 0, 0);
}

void WindowDriver::TriggerMenu(const char* menuName) {
  if (const auto id = backend_->MenuId(menuName)) {
    // Sent straight to the window, this reaches the handler even when the item is greyed;
    // MenuEnabled is what tells that.
    SendMessageW(backend_->form->Handle(), WM_COMMAND, MAKEWPARAM(*id, 0), 0);
  }
}

bool WindowDriver::MenuEnabled(const char* menuName) {
  const auto id = backend_->MenuId(menuName);
  if (!id) return false;
  const UINT state = GetMenuState(GetMenu(backend_->form->Handle()), *id, MF_BYCOMMAND);
  return state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)) == 0;
}

bool WindowDriver::WindowVisible() { return IsWindowVisible(backend_->form->Handle()) != FALSE; }
bool WindowDriver::WindowMinimized() { return IsIconic(backend_->form->Handle()) != FALSE; }
std::string WindowDriver::WindowTitle() { return TextOfWindow(backend_->form->Handle()); }

std::optional<TrayIconView> WindowDriver::TrayIcon() {
  const NOTIFYICONDATAW* record = backend_->Icon();
  if (record == nullptr) return std::nullopt;
  // The cast gives null for no icon or one of another class, and the warning mark is then false.
  // Otherwise the mark means that the record holds the very handle of the small warning icon.
  const auto* warning = dynamic_cast<const win32::Win32Icon*>(backend_->app.WarningIcon());
  return TrayIconView{backend_->app.NotifyIcons().Shows(*backend_->form),
                      rtl::Utf8FromWide(record->szTip), record->hIcon != nullptr,
                      warning != nullptr && record->hIcon == warning->Small()};
}

void WindowDriver::ClickTrayIcon(TrayClick click) {
  const NOTIFYICONDATAW* record = backend_->Icon();
  ASSERT_NE(record, nullptr);
  // Copied before the first message, because a handler may change or remove the record while the
  // rest of the click is still to be sent.
  const HWND window = record->hWnd;
  const UINT message = record->uCallbackMessage;
  const UINT id = record->uID;
  for (const UINT mouse : MouseMessagesOf(click)) SendMessageW(window, message, id, mouse);
}

void WindowDriver::Later(std::function<void()> action) {
  // Each action's object stays until the driver goes, even after it has run, and keeps its address
  // when the list grows.
  backend_->later.push_back(std::make_unique<win32::testing::Later>(std::move(action)));
}

std::string ShownPath(const std::filesystem::path& path) {
  return rtl::Utf8FromWide(path.wstring());
}

}  // namespace tolvane::test
