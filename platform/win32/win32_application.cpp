// TApplication on plain Win32; each subject beyond the loop has a win32_*.cpp of its own.
#include "platform/win32/win32_application.h"

#include <shellapi.h>

#include <filesystem>

#include "platform/command_line.h"
#include "platform/win32/win32_form.h"
#include "platform/win32/win32_message_pump.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_timer.h"
#include "text/cp932_path.h"
#include "text/utf16.h"

namespace tolvane::win32 {

namespace {

constexpr char kUnit[] = "platform/win32/win32_application";
constexpr wchar_t kTimerClassName[] = L"TolvaneTimers";

std::wstring RunningExecutable() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

CommandLineParams ThisCommandLine() {
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> utf8;
  for (int i = 1; i < count; ++i) utf8.push_back(rtl::Utf8FromWide(args[i]));
  LocalFree(args);
  return ParamsFromUtf8(utf8);
}

// A shortcut set to run minimised says so in the start-up information.
bool StartedMinimised() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  if ((startup.dwFlags & STARTF_USESHOWWINDOW) == 0) return false;
  switch (startup.wShowWindow) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      return true;
    default:
      return false;
  }
}

HWND CreateTimerWindow() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  static const ATOM atom = [instance] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kTimerClassName;
    return RegisterClassExW(&windowClass);
  }();
  Assert(atom != 0, kUnit, __LINE__);
  const HWND window = CreateWindowExW(0, kTimerClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      instance, nullptr);
  Assert(window != nullptr, kUnit, __LINE__);
  return window;
}

}  // namespace

std::unique_ptr<Win32Application> Win32Application::OfThisProcess() {
  CommandLineParams line = ThisCommandLine();
  const std::wstring executable = RunningExecutable();
  // A path with neither form keeps '?' where code page 932 has no character: the settings
  // file's write then names the folder it could not reach.
  AnsiString exeName = rtl::Cp932Path(executable).value_or(AnsiFromShown(executable));
  return std::make_unique<Win32Application>(std::move(exeName), std::move(line.params),
                                            StartedMinimised(), std::move(line.unholdable));
}

Win32Application::Win32Application(AnsiString exeName, std::vector<AnsiString> params,
                                   bool startIconic, std::vector<std::string> unholdableParams)
    : TApplication(std::move(exeName), std::move(params), std::move(unholdableParams)),
      timerWindow_(CreateTimerWindow()) {
  if (startIconic) StartMinimised();
  SetWindowLongPtrW(timerWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(timerWindow_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TimerWindowProc));
  iconRetry_ = std::make_unique<Win32Timer>(*this);
  iconRetry_->SetEnabled(false);
  iconRetry_->SetInterval(kIconRetryMilliseconds);
  iconRetry_->OnTimer = [this] { OfferMissingIcons(); };
}

Win32Application::~Win32Application() { DestroyWindow(timerWindow_); }

std::unique_ptr<TForm> Win32Application::CreateForm(const FormDesign& design) {
  auto form = std::make_unique<Win32Form>(*this, design);
  if (mainForm_ == nullptr) mainForm_ = form.get();
  return form;
}

std::unique_ptr<TTimer> Win32Application::CreateTimer() {
  return std::make_unique<Win32Timer>(*this);
}

// Over the main window while it shows, else over every window of the program.
HWND Win32Application::BoxOwner() const {
  if (mainForm_ != nullptr && mainForm_->Visible() && !IsIconic(mainForm_->Handle())) {
    return mainForm_->Handle();
  }
  return nullptr;
}

void Win32Application::ShowBox(const std::string& caption, const std::string& text, BoxIcon icon) {
  ShowOkBox(BoxOwner(), rtl::WideFromUtf8(caption), rtl::WideFromUtf8(text), icon, answerer_);
}

bool Win32Application::AskYesNo(const AnsiString& caption, const AnsiString& text) {
  return ShowYesNoBox(BoxOwner(), ShownFromAnsi(caption), ShownFromAnsi(text), answerer_,
                      answerYes_);
}

bool Win32Application::ClaimInstance(const AnsiString& key) {
  return instance_.Claim(ShownFromAnsi(key), [this] { Dispatch(OnAnotherStart); });
}

// The session's end cannot be refused here, and the process may end as soon as the
// message has been answered: what is kept is kept before that.
void Win32Application::SessionEnds() {
  if (sessionEnded_) return;
  sessionEnded_ = true;
  Dispatch(OnEndSession);
  Terminate();
}

bool Win32Application::ShellNotifyIcon(NotifyIconMessage message, const TNotifyIconData& data) {
  const bool anyMissing = notifyIcons_.AnyMissing();
  const bool applied = notifyIcons_.Apply(message, data);
  // The program's own removal leaves the window where it is: the program is on its way out.
  // A change starts no offers for an icon that was missing already: its offers have run.
  if (applied && message != NotifyIconMessage::Delete) {
    IconsOffered(message == NotifyIconMessage::Add || !anyMissing);
  }
  return applied;
}

void Win32Application::TaskbarCreated(const Win32Form& form) {
  notifyIcons_.AddAgain(form);
  IconsOffered(true);
}

// A shell may refuse an icon for a while (busy as a session starts, or restarting): the
// retries end once it has taken every icon or after kIconRetries, and meanwhile the window
// keeps its taskbar entry. A later add or taskbar start offers the icons anew.
void Win32Application::IconsOffered(bool startRetries) {
  if (!notifyIcons_.AnyMissing()) {
    iconRetry_->SetEnabled(false);
  } else if (startRetries) {
    iconRetriesLeft_ = kIconRetries;
    iconRetry_->SetEnabled(true);
  }
  PlaceMinimisedWindow();
}

void Win32Application::OfferMissingIcons() {
  notifyIcons_.AddMissing();
  if (!notifyIcons_.AnyMissing() || --iconRetriesLeft_ <= 0) iconRetry_->SetEnabled(false);
  PlaceMinimisedWindow();
}

void Win32Application::TakeAwayMainWindow() {
  if (mainForm_ != nullptr && !IsIconic(mainForm_->Handle())) mainForm_->Hide();
}

void Win32Application::BringBackMainWindow() {
  if (mainForm_ == nullptr) return;
  mainForm_->Show();
  if (IsIconic(mainForm_->Handle())) ShowWindow(mainForm_->Handle(), SW_RESTORE);
}

void Win32Application::PlaceMinimisedMainWindow(bool onTaskbar) {
  if (mainForm_ == nullptr) return;
  const HWND window = mainForm_->Handle();
  if (onTaskbar) {
    if (!IsWindowVisible(window) || !IsIconic(window)) ShowWindow(window, SW_SHOWMINNOACTIVE);
  } else {
    ShowWindow(window, SW_HIDE);
  }
}

bool Win32Application::IconBringsMainWindowBack() const {
  return mainForm_ != nullptr && notifyIcons_.Shows(*mainForm_);
}

void Win32Application::SetForegroundWindow() {
  if (mainForm_ != nullptr) ::SetForegroundWindow(mainForm_->Handle());
}

std::filesystem::path Win32Application::PathOf(const AnsiString& name) const {
  return ShownFromAnsi(name);
}

bool Win32Application::OpenHelpPage(const std::filesystem::path& page, int /*command*/) {
  return desktop_.openDocument(page.wstring());
}

void Win32Application::ShowMainWindow() {
  mainForm_->Show();
  SetForegroundWindow();
}

// The loop ends on the flag alone; a WM_QUIT from elsewhere ends it as well.
int Win32Application::RunLoop() {
  MSG message;
  while (!Terminated()) {
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) break;
    DispatchOne(message);
  }
  return 0;
}

// Wakes the main loop when it sleeps with nothing to dispatch, to see that it is to end.
void Win32Application::WakeLoop() { PostMessageW(timerWindow_, WM_NULL, 0, 0); }

void Win32Application::FormClosed(const Win32Form& form) {
  if (&form == mainForm_) Terminate();
}

void Win32Application::FormDestroyed(const Win32Form& form) {
  notifyIcons_.Forget(form);
  if (&form == mainForm_) mainForm_ = nullptr;
}

void Win32Application::SetMainForm(TForm& form) {
  auto* win32Form = dynamic_cast<Win32Form*>(&form);
  Assert(win32Form != nullptr, kUnit, __LINE__);
  mainForm_ = win32Form;
}

// The minimise box and the taskbar reach the application here; its own changes find it in
// the state they lead to already. A hidden window is out of the user's reach: what is
// reported about it is no request.
void Win32Application::WindowMinimised(const Win32Form& form) {
  if (&form == mainForm_ && IsWindowVisible(form.Handle())) Minimize();
}

void Win32Application::WindowRestored(const Win32Form& form) {
  if (&form == mainForm_ && IsWindowVisible(form.Handle())) Restore();
}

UINT_PTR Win32Application::StartTimer(Win32Timer& timer, UINT milliseconds) {
  const UINT_PTR id = ++lastTimerId_;
  timers_[id] = &timer;
  SetTimer(timerWindow_, id, milliseconds, nullptr);
  return id;
}

void Win32Application::StopTimer(UINT_PTR id) {
  if (id == 0) return;
  KillTimer(timerWindow_, id);
  timers_.erase(id);
}

LRESULT CALLBACK Win32Application::TimerWindowProc(HWND window, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
  auto* application = reinterpret_cast<Win32Application*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_TIMER && application != nullptr) {
    // A tick of a period that has ended (KillTimer leaves one queued) finds no timer.
    const auto timer = application->timers_.find(wParam);
    if (timer != application->timers_.end()) timer->second->Tick();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace tolvane::win32
