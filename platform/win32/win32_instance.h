// The Win32 backend's one running window per settings file, over a mutex and a message window.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace tolvane::win32 {

// The one process of a session that runs for a key: a named mutex says that one runs, and
// a message-only window of the key's name takes the requests of later starts to come
// forward.
class Win32Instance {
 public:
  Win32Instance() = default;
  ~Win32Instance();
  Win32Instance(const Win32Instance&) = delete;
  Win32Instance& operator=(const Win32Instance&) = delete;

  // The names of key's mutex and window: only the key decides them, whatever its case.
  static std::wstring NameOf(const std::wstring& key);

  // True when this process now runs for key; false when another does, which has then come
  // forward (allowed to take the foreground, and allowing this one to take it back), or,
  // too busy to answer within a few seconds, will when it can. anotherStart runs here
  // whenever a later start asks.
  bool Claim(const std::wstring& key, std::function<void()> anotherStart);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HANDLE mutex_ = nullptr;
  HWND window_ = nullptr;
  std::function<void()> anotherStart_;
};

}  // namespace tolvane::win32
