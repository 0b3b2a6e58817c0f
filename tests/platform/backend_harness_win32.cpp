// The contract tests' harness on Win32: boxes through the application's answerer, later
// actions as thread timers, the interface thread reached by a message to a message-only
// window of the harness's own.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/win32/win32_application.h"
#include "platform/win32/win32_controls.h"
#include "platform/win32/win32_form.h"
#include "platform/win32/win32_text.h"
#include "tests/app/win32_box_icon.h"
#include "tests/platform/backend_harness.h"
#include "tests/platform/gate.h"
#include "tests/platform/win32/win32_test_support.h"
#include "text/utf16.h"

namespace tolvane::test {
namespace {

// Counts the calls of WakeLoop before passing each on to the real one, which must still run for a
// loop to end. Closing a window can therefore be checked by the count alone, with no loop running.
class CountingApplication : public win32::Win32Application {
 public:
  using Win32Application::Win32Application;
  int terminations = 0;

 protected:
  // Each request to end the loop wakes it once.
  void WakeLoop() override {
    ++terminations;
    Win32Application::WakeLoop();
  }
};

// A form of another backend throws std::bad_cast here, as the cast is to a reference.
HWND WindowOf(TForm& form) { return dynamic_cast<win32::Win32Form&>(form).Handle(); }

std::string MenuText(HMENU menu, int position) {
  // Room for 63 characters and the final null; a longer text is cut. The zeros make a failed call
  // read as an empty text.
  wchar_t text[64] = {};
  GetMenuStringW(menu, static_cast<UINT>(position), text, 64, MF_BYPOSITION);
  return rtl::Utf8FromWide(text);
}

HWND Control(TForm& form, const char* name) {
  const HWND control = dynamic_cast<win32::Win32Form&>(form).ControlHandle(name);
  // Records the failure without ending the test, so callers check for null before they send
  // anything.
  EXPECT_NE(control, nullptr) << name;
  return control;
}

// From the range Windows leaves to applications, so it meets no system message. Only the receiver
// window is sent it.
constexpr UINT kOpenGate = WM_APP + 1;

// Opens the gate a worker posted; the gate is shared, so that one handled too late is
// still there.
LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kOpenGate) {
    // The message carries the address of a shared_ptr on the heap, and handling it takes over the
    // ownership: the pointer is freed when this block ends, after the gate is open.
    const std::unique_ptr<std::shared_ptr<Gate>> gate(
        reinterpret_cast<std::shared_ptr<Gate>*>(lParam));
    (*gate)->Open();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeReceiver() {
  // A window class name can be registered only once in a process, and a second attempt gives 0.
  // The static keeps the first result for every later harness.
  static const ATOM kind = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ReceiverProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TolvaneContractTestReceiver";
    return RegisterClassW(&windowClass);
  }();
  EXPECT_NE(kind, 0);
  // HWND_MESSAGE makes a window that is never shown and gets no broadcasts. Its messages are
  // dispatched on the thread that creates it, which is why handling one proves that this thread's
  // loop is running.
  return CreateWindowExW(0, L"TolvaneContractTestReceiver", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                         nullptr, GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

const char kExecutableName[] = "Tolvane.exe";

// The receiver is made after the application and destroyed before it, since the destructor's body
// runs ahead of the members' own. Copying is deleted because two copies would destroy the same
// window.
struct BackendHarness::Backend {
  Backend(AnsiString exeName, std::vector<AnsiString> params, bool startIconic)
      : app(std::move(exeName), std::move(params), startIconic), receiver(MakeReceiver()) {}
  ~Backend() { DestroyWindow(receiver); }
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  CountingApplication app;
  HWND receiver;
  // Keeps each later action alive until the harness goes; nothing is taken out when an action has
  // run.
  std::vector<std::unique_ptr<win32::testing::Later>> later;
  // The icons the pretended notification area holds, each known by its window and identifier
  // together.
  std::set<std::pair<HWND, UINT>> trayIcons;
};

struct BackendHarness::LoopGuard::Timer {
  // The ten-second limit is left to the support library's guard, which needs the application to
  // end its loop.
  explicit Timer(win32::Win32Application& app) : guard(app) {}
  win32::testing::LoopGuard guard;
};

// This and the other public constructors lead to the private one, which installs the box answerer.
BackendHarness::BackendHarness() : BackendHarness("C:\\Program Files\\Tolvane\\Tolvane.exe") {}

// The start's own show command, which the application reads as its system gives it.
BackendHarness::BackendHarness(StartedMinimised start)
    : BackendHarness(std::make_unique<Backend>("C:\\Program Files\\Tolvane\\Tolvane.exe",
                                               std::move(start.params), true)) {}

BackendHarness::BackendHarness(AnsiString exeName)
    : BackendHarness(
          std::make_unique<Backend>(std::move(exeName), std::vector<AnsiString>{}, false)) {}

BackendHarness::BackendHarness(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
  // Holds this, so the harness must not move while the application lives. The values follow the
  // order of AnsweredBox's fields, with the icon turned into the one both backends share.
  backend_->app.SetBoxAnswerer([this](const win32::ShownBox& box) {
    boxes_.push_back(
        {box.caption, box.text, NeutralIcon(box.icon), box.buttonCount, box.modal, box.buttons});
  });
}

// Here and not in the header, because deleting Backend needs its full definition.
BackendHarness::~BackendHarness() = default;

TApplication& BackendHarness::App() { return backend_->app; }
int BackendHarness::Terminations() const { return backend_->app.terminations; }

void BackendHarness::Later(std::function<void()> action) {
  backend_->later.push_back(std::make_unique<win32::testing::Later>(std::move(action)));
}

bool BackendHarness::HandledOnTheInterfaceThread() {
  const auto handled = std::make_shared<Gate>();
  // A message can carry only a plain address, so the worker puts a second shared_ptr on the heap
  // for it. The gate then outlives this call even if the wait runs out before the message is
  // handled.
  auto posted = std::make_unique<std::shared_ptr<Gate>>(handled);
  if (!PostMessageW(backend_->receiver, kOpenGate, 0, reinterpret_cast<LPARAM>(posted.get()))) {
    // Nothing was posted, so posted still owns the pointer and frees it.
    return false;
  }
  // The receiver owns the pointer from the moment of posting and may have freed it by now.
  // release() only forgets the address and does not touch what it points to.
  posted.release();
  return handled->WaitOpen();
}

void BackendHarness::SetViewer(std::function<bool(const OpenedPage&)> viewer, bool viewerFound) {
  backend_->app.Desktop().openDocument = [viewer = std::move(viewer)](const std::wstring& path) {
    // Only a path comes through this way of opening, so the fragment is empty and there is no
    // callback for a viewer that was not found.
    return viewer({rtl::Utf8FromWide(path), "", {}});
  };
  backend_->app.Desktop().hasViewer = [viewerFound](const std::wstring&) { return viewerFound; };
}

void BackendHarness::AnswerYesNo(bool yes) { backend_->app.SetYesNoAnswer(yes); }

// The area keeps the icons the shell took, by window and identifier.
void BackendHarness::SetNotificationArea(bool present) {
  // Stands in for the shell. Without an area every request is refused, so the program sees its
  // icon fail to appear.
  backend_->app.Desktop().notifyIcon = [this, present](DWORD message, NOTIFYICONDATAW& record) {
    if (!present) return false;
    const std::pair<HWND, UINT> icon{record.hWnd, record.uID};
    // Adding the same icon twice leaves one entry in the set. Other messages, such as a changed
    // tip, are accepted without altering the set.
    if (message == NIM_ADD) backend_->trayIcons.insert(icon);
    if (message == NIM_DELETE) backend_->trayIcons.erase(icon);
    return true;
  };
}

std::optional<std::string> BackendHarness::TrayTip(TForm& form) {
  auto& shown = dynamic_cast<win32::Win32Form&>(form);
  const NOTIFYICONDATAW* record = backend_->app.NotifyIcons().Record(shown, 1);
  // The record is what the program keeps about its icon, so it alone does not prove that the area
  // shows it; both must hold.
  if (record == nullptr || !backend_->app.NotifyIcons().Shows(shown)) return std::nullopt;
  return rtl::Utf8FromWide(record->szTip);
}

// The mouse message the program listens for, sent as the shell sends its callback.
int BackendHarness::TrayIconCount() { return static_cast<int>(backend_->trayIcons.size()); }

void BackendHarness::DoubleClickTrayIcon(TForm& form) {
  const NOTIFYICONDATAW* record =
      backend_->app.NotifyIcons().Record(dynamic_cast<win32::Win32Form&>(form), 1);
  ASSERT_NE(record, nullptr);
  // Uses the shell's classic layout: the icon's identifier in wParam and the mouse message in
  // lParam. SendMessageW returns only after the form has handled it, so a test can check the
  // effect at once.
  SendMessageW(record->hWnd, record->uCallbackMessage, record->uID, WM_LBUTTONDBLCLK);
}

void BackendHarness::MinimiseByTheWindow(TForm& form) {
  // The command the window's own minimise box sends, so the form's handling of WM_SYSCOMMAND runs;
  // ShowWindow would pass it by.
  SendMessageW(WindowOf(form), WM_SYSCOMMAND, SC_MINIMIZE, 0);
}
void BackendHarness::RestoreByTheWindow(TForm& form) {
  SendMessageW(WindowOf(form), WM_SYSCOMMAND, SC_RESTORE, 0);
}

std::string BackendHarness::Shown(TForm& form, const char* name) {
  const HWND control = Control(form, name);
  return control != nullptr ? rtl::Utf8FromWide(win32::WindowText(control)) : "";
}

int BackendHarness::ShownItemCount(TForm& form, const char* comboName) {
  const HWND combo = Control(form, comboName);
  // -1 means there is no such control, while an empty list gives 0.
  return combo != nullptr ? static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0)) : -1;
}

void BackendHarness::Pick(TForm& form, const char* comboName, int index) {
  if (const HWND combo = Control(form, comboName)) {
    // CB_SETCURSEL changes the selection without sending the parent CBN_SELCHANGE, so only what is
    // selected differs afterwards.
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

bool BackendHarness::Usable(TForm& form, const char* name) {
  const HWND control = Control(form, name);
  // Reads the control's own state; a disabled parent window does not change the answer.
  return control != nullptr && IsWindowEnabled(control) != FALSE;
}

void BackendHarness::Press(TForm& form, const char* buttonName) {
  if (const HWND button = Control(form, buttonName)) {
    // A button reports a click to its parent, so the message goes to the form: the control's
    // identifier in the low word, BN_CLICKED in the high word and the button's handle in lParam.
    SendMessageW(WindowOf(form), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
  }
}

std::vector<BackendHarness::ShownMenu> BackendHarness::MenuBar(TForm& form) {
  std::vector<ShownMenu> bar;
  const HMENU menus = GetMenu(WindowOf(form));
  // A window without a menu bar gives an empty list. A failed count is -1, which ends the loop as
  // well.
  for (int i = 0; menus != nullptr && i < GetMenuItemCount(menus); ++i) {
    ShownMenu shown{MenuText(menus, i), {}};
    const HMENU items = GetSubMenu(menus, i);
    // An entry that opens no submenu has no handle here and is listed without items.
    for (int j = 0; items != nullptr && j < GetMenuItemCount(items); ++j) {
      shown.items.push_back(MenuText(items, j));
    }
    bar.push_back(std::move(shown));
  }
  return bar;
}

void BackendHarness::Choose(TForm& form, int menu, int item) {
  const HMENU items = GetSubMenu(GetMenu(WindowOf(form)), menu);
  ASSERT_NE(items, nullptr);
  // A menu's command has 0 in the high word and in lParam, which tells it from a control's.
  // Choose(form, 0, 2) sends the identifier of the third item of the first menu; separators count
  // as places.
  SendMessageW(WindowOf(form), WM_COMMAND, MAKEWPARAM(GetMenuItemID(items, item), 0), 0);
}

std::string BackendHarness::ShownTitle(TForm& form) {
  return rtl::Utf8FromWide(win32::WindowText(WindowOf(form)));
}

bool BackendHarness::Enabled(TForm& form) { return IsWindowEnabled(WindowOf(form)) != FALSE; }
bool BackendHarness::Minimized(TForm& form) { return IsIconic(WindowOf(form)) != FALSE; }
// A handle stops being valid once its window is destroyed, so this is true for a window that was
// merely hidden.
bool BackendHarness::StillThere(TForm& form) { return IsWindow(WindowOf(form)) != FALSE; }

BackendHarness::LoopGuard::LoopGuard(BackendHarness& harness)
    : timer_(std::make_unique<Timer>(harness.backend_->app)) {}

// Needs the full Timer; the support guard it holds goes with it.
BackendHarness::LoopGuard::~LoopGuard() = default;

}  // namespace tolvane::test
