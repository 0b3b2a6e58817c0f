#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/win32_application.h"
#include "platform/win32/win32_controls.h"
#include "platform/win32/win32_form.h"
#include "platform/win32/win32_message_pump.h"
#include "platform/win32/win32_text.h"
#include "text/cp932.h"
#include "text/utf16.h"

namespace tolvane::win32::testing {

// Code page 932 bytes of a UTF-8 literal.
inline AnsiString Cp932(const std::string& utf8) { return rtl::Cp932FromUtf8(utf8).value(); }

inline std::string Utf8(const std::wstring& text) { return rtl::Utf8FromWide(text); }

// The shown text of a window, in UTF-8.
inline std::string ShownText(HWND window) { return Utf8(WindowText(window)); }

// Ends the application's loop if the test is still looping after a while, so that a fault
// shows as a failure rather than a hang.
class LoopGuard {
 public:
  explicit LoopGuard(Win32Application& app) : app_(app) {
    guarded = this;
    id_ = SetTimer(nullptr, 0, 10000, Expired);
  }
  ~LoopGuard() {
    KillTimer(nullptr, id_);
    guarded = nullptr;
  }
  LoopGuard(const LoopGuard&) = delete;
  LoopGuard& operator=(const LoopGuard&) = delete;

 private:
  static void CALLBACK Expired(HWND, UINT, UINT_PTR, DWORD) {
    if (guarded == nullptr) return;
    ADD_FAILURE() << "the loop ran for ten seconds";
    guarded->app_.Terminate();
  }
  static inline LoopGuard* guarded = nullptr;
  Win32Application& app_;
  UINT_PTR id_;
};

// Runs the action once the message loop (or a wait) dispatches: a thread timer's tick.
class Later {
 public:
  explicit Later(std::function<void()> action) : action_(std::move(action)) {
    pending.push_back(this);
    id_ = SetTimer(nullptr, 0, 0, Fire);
  }
  ~Later() {
    KillTimer(nullptr, id_);
    std::erase(pending, this);
  }
  Later(const Later&) = delete;
  Later& operator=(const Later&) = delete;

 private:
  static void CALLBACK Fire(HWND, UINT, UINT_PTR id, DWORD) {
    for (Later* later : pending) {
      if (later->id_ != id) continue;
      KillTimer(nullptr, id);
      const auto action = later->action_;
      action();
      return;
    }
  }
  static inline std::vector<Later*> pending;
  std::function<void()> action_;
  UINT_PTR id_;
};

// A real application whose boxes are answered at once and remembered.
class Win32Fixture : public ::testing::Test {
 protected:
  Win32Fixture() {
    app.SetBoxAnswerer([this](const ShownBox& box) { boxes.push_back(box); });
  }

  static HWND Find(TForm& form, const char* name) {
    const HWND window = dynamic_cast<Win32Form&>(form).ControlHandle(name);
    EXPECT_NE(window, nullptr) << name;
    return window;
  }
  static HWND WindowOf(TForm& form) { return dynamic_cast<Win32Form&>(form).Handle(); }

  Win32Application app{"C:\\Program Files\\Tolvane\\Tolvane.exe", {}};
  std::vector<ShownBox> boxes;
};

}  // namespace tolvane::win32::testing
