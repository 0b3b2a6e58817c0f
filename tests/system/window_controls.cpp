// Lists the controls of a visible top-level window under Wine, one a line: "*" for the one
// with the keyboard focus (else " "), its place on the screen and its text in UTF-8. Which
// box holds the focus and what a box says are not X properties, so a test under Wine reads
// them here rather than waiting a fixed time.
// Usage: window_controls.exe TITLE_PREFIX; exit status 1 while no such window is visible.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Search {
  std::wstring prefix;
  HWND found = nullptr;
};

BOOL CALLBACK FindWindowByTitle(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<Search*>(context);
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  if (IsWindowVisible(window) && std::wstring(title).starts_with(search->prefix)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

// Another process's control gives its text only to WM_GETTEXT.
std::wstring TextOf(HWND control) {
  wchar_t text[1024] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(control, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                      2000, &copied);
  std::wstring line(text, copied);
  for (wchar_t& c : line) {
    if (c == L'\r' || c == L'\n') c = L' ';
  }
  return line;
}

BOOL CALLBACK PrintControl(HWND control, LPARAM focus) {
  RECT place{};
  GetWindowRect(control, &place);
  std::printf("%c %ld %ld %ld %ld %s\n", control == reinterpret_cast<HWND>(focus) ? '*' : ' ',
              place.left, place.top, place.right, place.bottom, Utf8(TextOf(control)).c_str());
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 64;
  _setmode(_fileno(stdout), _O_BINARY);
  Search search{argv[1]};
  EnumWindows(FindWindowByTitle, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) return 1;
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  GetGUIThreadInfo(GetWindowThreadProcessId(search.found, nullptr), &thread);
  EnumChildWindows(search.found, PrintControl, reinterpret_cast<LPARAM>(thread.hwndFocus));
  return 0;
}
