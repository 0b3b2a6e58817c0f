// TForm on a Win32 window: its window procedure, dpi, caption, showing and closing.
#include "platform/win32/win32_form.h"

#include "platform/win32/win32_application.h"
#include "platform/win32/win32_combo_box.h"
#include "text/exceptions.h"

namespace tolvane::win32 {

namespace {

// Runs a top-level window made from a design. The constructor creates the window, ties it to the
// object through the window's user data, then builds and lays out the controls. WindowProc finds
// the object again and Receive sorts the messages: commands go to menu items and controls by
// identifier, minimising and the session's end to the application, and the program's own messages
// to RaiseMessage. A close request hides the window if the program allows it; the window itself
// lives until the destructor cuts the tie and destroys it. The dpi, font and layout change
// together.
constexpr char kUnit[] = "platform/win32/win32_form";
constexpr wchar_t kClassName[] = L"TolvaneForm";
// No WS_CLIPCHILDREN: a group box paints only its frame, and the form paints what it encloses.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = 0;
// Messages a program may define for itself, up to the registered ones.
constexpr UINT kLastProgramMessage = 0xBFFF;

// The static runs the registration once, on the first form, and later forms reuse the atom, as a
// second registration of the same name would fail. The class starts with DefWindowProcW because a
// form puts in WindowProc only after its pointer is stored.
ATOM RegisterFormClass(HINSTANCE instance) {
  static const ATOM atom = [instance] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A class brush given as a system colour is the colour's index plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass);
  }();
  return atom;
}

// The taskbar sends it to every top-level window when it (re)starts.
UINT TaskbarCreatedMessage() {
  static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}

}  // namespace

Win32Form::Win32Form(Win32Application& application, const FormDesign& design)
    : TForm(design), application_(application), design_(design) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  Assert(RegisterFormClass(instance) != 0, kUnit, __LINE__);
  // This size is provisional, as scaling to 96 dpi changes nothing. PlaceCentred sets the real
  // one, frame included, when the form is first shown.
  window_ = CreateWindowExW(kExStyle, kClassName, L"", kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                            Scaled(design.clientWidth, 96), Scaled(design.clientHeight, 96),
                            nullptr, nullptr, instance, nullptr);
  Assert(window_ != nullptr, kUnit, __LINE__);
  // The pointer goes in before the procedure, so WindowProc finds the form from its first message
  // on.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc));
  const auto& icon = dynamic_cast<const Win32Icon&>(*application.Icon());
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon.Small()));
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon.Large()));
  dpi_ = GetDpiForWindow(window_);
  font_ = CreateDesignFont(design_, dpi_);
  // Setting the first texts already sends notifications such as EN_CHANGE to the form. They find
  // parts_ still empty, and Command drops them.
  parts_ = BuildForm(application, design_, window_);
  LayOut(design_, parts_, font_, dpi_);
  focus_ = parts_.firstInTabOrder;
  SetCaption(design.caption);
}

Win32Form::~Win32Form() {
  application_.FormDestroyed(*this);
  // No message reaches the form from here on.
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
  if (parts_.tooltip != nullptr) DestroyWindow(parts_.tooltip);
  // The font goes last, after the windows that draw with it.
  DeleteObject(font_);
}

bool Win32Form::IsFormWindow(HWND window) {
  wchar_t name[32] = {};
  GetClassNameW(window, name, 32);
  return std::wstring(name) == kClassName;
}

AnsiString Win32Form::Caption() const { return TextBytes(window_, caption_); }

void Win32Form::SetCaption(const AnsiString& caption) { ShowTextBytes(window_, caption_, caption); }

bool Win32Form::Visible() const { return IsWindowVisible(window_) != 0; }

void Win32Form::Show() {
  // Only the first showing centres the form; later ones leave it where the user moved it.
  if (!placed_) {
    placed_ = true;
    PlaceCentred();
  }
  ShowWindow(window_, SW_SHOW);
}

// The client area is the design's at the dpi of the monitor the window opens on; the
// frame and menu bar come around it.
void Win32Form::PlaceCentred() {
  HMONITOR monitor = MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(monitor, &info);
  // A client width of 300 becomes 450 at 144 dpi. AdjustWindowRectExForDpi then moves the edges
  // outwards, so left and top may turn negative and the size is taken from the differences.
  RECT frame{0, 0, Scaled(design_.clientWidth, dpi_), Scaled(design_.clientHeight, dpi_)};
  AdjustWindowRectExForDpi(&frame, kStyle, parts_.menuBar != nullptr, kExStyle, dpi_);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const RECT& work = info.rcWork;
  // Half of the space left over goes before the window: 500 wide in a work area from 0 to 1920
  // gives 710. Adding the work area's own corner keeps this right beside a taskbar or on a second
  // monitor.
  SetWindowPos(window_, nullptr, work.left + (work.right - work.left - width) / 2,
               work.top + (work.bottom - work.top - height) / 2, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::Hide() { ShowWindow(window_, SW_HIDE); }

void Win32Form::BringToFront() {
  Show();
  // SW_SHOW leaves a minimised window minimised, so it has to be restored as well.
  if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
  SetForegroundWindow(window_);
  BringWindowToTop(window_);
}

// Sent, not posted, so the program's answer has been carried out when Close returns.
void Win32Form::Close() { SendMessageW(window_, WM_CLOSE, 0, 0); }

// A refusal changes nothing and returns false. Otherwise the window is hidden before the
// application hears of it. Receive returns 0 for WM_CLOSE instead of passing it on, because
// DefWindowProcW would destroy the window.
bool Win32Form::CloseRequested() {
  if (!CloseAllowed(application_)) return false;
  Hide();
  application_.FormClosed(*this);
  return true;
}

HWND Win32Form::ControlHandle(const AnsiString& name) const {
  const auto found = parts_.windows.find(name);
  return found == parts_.windows.end() ? nullptr : found->second->Handle();
}

LRESULT CALLBACK Win32Form::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* form = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // True for messages that come after the destructor has cleared the pointer.
  if (form == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return form->Receive(message, wParam, lParam);
}

LRESULT Win32Form::Receive(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      Command(wParam, lParam);
      return 0;
    case WM_CLOSE:
      CloseRequested();
      return 0;
    // The program never refuses a session's end; it keeps its data when the end comes.
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      // A wParam of FALSE means that the session goes on after all, for instance because another
      // program refused.
      if (wParam != FALSE) application_.SessionEnds();
      return 0;
    case WM_SIZE:
      if (wParam == SIZE_MINIMIZED) application_.WindowMinimised(*this);
      if (wParam == SIZE_RESTORED) application_.WindowRestored(*this);
      break;
    case WM_ACTIVATE:
      Activated(wParam);
      // Not passed on, as DefWindowProcW would give the focus to the form itself instead of a
      // control.
      return 0;
    case WM_DPICHANGED:
      DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    default:
      break;
  }
  // A registered message has a number from 0xC000 up that is known only at run time, so it cannot
  // be a case above and does not fall into the program's range below.
  if (message == TaskbarCreatedMessage()) {
    application_.TaskbarCreated(*this);
    return 0;
  }
  if (message >= WM_USER && message <= kLastProgramMessage) {
    RaiseMessage(application_, message, wParam, lParam);
    return 0;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void Win32Form::Command(WPARAM wParam, LPARAM lParam) {
  const WORD id = LOWORD(wParam);
  if (lParam == 0) {
    // A menu item (an accelerator would say 1).
    const auto item = parts_.menusById.find(id);
    if (HIWORD(wParam) == 0 && item != parts_.menusById.end()) item->second->Click();
    return;
  }
  const auto control = parts_.byId.find(id);
  if (control != parts_.byId.end()) control->second->Command(HIWORD(wParam));
}

// The focus leaves with the window and comes back to the control that had it.
void Win32Form::Activated(WPARAM wParam) {
  if (LOWORD(wParam) == WA_INACTIVE) {
    const HWND focused = GetFocus();
    // IsChild also accepts windows deeper down, so the edit field inside a drop-down box is
    // remembered too.
    if (focused != nullptr && IsChild(window_, focused)) focus_ = focused;
    return;
  }
  // If the remembered control has been disabled in the meantime, the first tab stop takes the
  // focus.
  if (focus_ != nullptr && IsWindowEnabled(focus_)) {
    SetFocus(focus_);
  } else {
    SetFocus(GetNextDlgTabItem(window_, nullptr, FALSE));
  }
}

void Win32Form::DpiChanged(UINT dpi, const RECT& suggested) {
  dpi_ = dpi;
  // The controls use the old font until LayOut has handed them the new one, so it is deleted only
  // after that.
  HFONT old = font_;
  font_ = CreateDesignFont(design_, dpi_);
  LayOut(design_, parts_, font_, dpi_);
  DeleteObject(old);
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace tolvane::win32
