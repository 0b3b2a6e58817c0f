// The named mutex and message-only window that bring the running window forward.
#include "platform/win32/win32_instance.h"

#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <filesystem>

namespace tolvane::win32 {

namespace {

constexpr wchar_t kClassName[] = L"TolvaneInstance";
constexpr UINT kForward = WM_APP + 0x41;
// How long a later start waits for the running one to come forward.
constexpr UINT kForwardMilliseconds = 5000;

// Two spellings of one file ("..", another case) are one key.
std::wstring CanonicalKey(const std::wstring& key) {
  std::error_code error;
  std::wstring path =
      std::filesystem::weakly_canonical(std::filesystem::path(key), error).wstring();
  if (error) path = key;
  for (wchar_t& c : path) c = static_cast<wchar_t>(std::towlower(c));
  return path;
}

ATOM RegisterInstanceClass(WNDPROC procedure) {
  static const ATOM atom = [procedure] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass);
  }();
  return atom;
}

// Another process's window of the name, passing over this process's own.
HWND RunningWindow(const std::wstring& name) {
  HWND found = nullptr;
  while ((found = FindWindowExW(HWND_MESSAGE, found, kClassName, name.c_str())) != nullptr) {
    DWORD process = 0;
    GetWindowThreadProcessId(found, &process);
    if (process != GetCurrentProcessId()) return found;
  }
  return FindWindowExW(HWND_MESSAGE, nullptr, kClassName, name.c_str());
}

}  // namespace

Win32Instance::~Win32Instance() {
  if (window_ != nullptr) DestroyWindow(window_);
  if (mutex_ != nullptr) CloseHandle(mutex_);
}

std::wstring Win32Instance::NameOf(const std::wstring& key) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const wchar_t c : CanonicalKey(key)) {
    hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
  }
  wchar_t digits[17];
  swprintf(digits, 17, L"%016llx", static_cast<unsigned long long>(hash));
  return std::wstring(L"Tolvane-") + digits;
}

bool Win32Instance::Claim(const std::wstring& key, std::function<void()> anotherStart) {
  const std::wstring name = NameOf(key);
  anotherStart_ = std::move(anotherStart);
  // The window comes first, so that whoever finds the mutex taken finds a window too.
  if (RegisterInstanceClass(WindowProc) != 0) {
    window_ = CreateWindowExW(0, kClassName, name.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (window_ != nullptr) {
      SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
  }
  mutex_ = CreateMutexW(nullptr, FALSE, (L"Local\\" + name).c_str());
  if (mutex_ == nullptr || GetLastError() != ERROR_ALREADY_EXISTS) return true;
  CloseHandle(mutex_);
  mutex_ = nullptr;
  if (window_ != nullptr) DestroyWindow(window_);
  window_ = nullptr;
  const HWND running = RunningWindow(name);
  if (running != nullptr) {
    DWORD process = 0;
    GetWindowThreadProcessId(running, &process);
    AllowSetForegroundWindow(process);
    // Sent, not posted: a box this start shows next opens only once the running window has
    // come forward, and so stands in front of it. One too busy to answer in time is left
    // the request in its queue (under Wine a send that timed out is lost): it comes forward
    // later.
    if (SendMessageTimeoutW(running, kForward, GetCurrentProcessId(), 0, SMTO_ABORTIFHUNG,
                            kForwardMilliseconds, nullptr) == 0) {
      PostMessageW(running, kForward, GetCurrentProcessId(), 0);
    }
  }
  return false;
}

LRESULT CALLBACK Win32Instance::WindowProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  auto* instance = reinterpret_cast<Win32Instance*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == kForward && instance != nullptr) {
    if (instance->anotherStart_) instance->anotherStart_();
    // The later start may now take the foreground, for the box that tells why it ends.
    AllowSetForegroundWindow(static_cast<DWORD>(wParam));
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace tolvane::win32
