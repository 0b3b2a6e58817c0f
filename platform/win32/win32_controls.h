// The design's labels, edits, buttons, group boxes and menu items on Win32 windows.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/shown_text.h"
#include "platform/win32/win32_text.h"

namespace tolvane::win32 {

// The window text of a control, as shown.
std::wstring WindowText(HWND window);
// The bytes of a window's text: those last set while it still shows them.
AnsiString TextBytes(HWND window, const RememberedText& set);
// Shows the bytes as the window's text, and remembers them with what it shows.
void ShowTextBytes(HWND window, RememberedText& set, const AnsiString& bytes);

// A child window of a form. Its enabled state is its own setting; a control inside a
// disabled group box is disabled on screen but still reports its own setting.
class Win32Window {
 public:
  explicit Win32Window(HWND window) : window_(window) {}
  virtual ~Win32Window() = default;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  HWND Handle() const { return window_; }
  // A notification the control sent its form (the high word of WM_COMMAND's wParam).
  virtual void Command(WORD /*code*/) {}
  // Places the control in its group box, whose setting then counts as well.
  void SetContainer(const Win32Window* container) { container_ = container; }
  bool OwnEnabled() const { return ownEnabled_; }
  void SetOwnEnabled(bool enabled);
  // Shows the setting of the control and of its container on screen.
  void ApplyEnabled();

 private:
  HWND window_;
  const Win32Window* container_ = nullptr;
  bool ownEnabled_ = true;
};

template <class Interface>
class WindowControl : public Interface, public Win32Window {
 public:
  using Win32Window::Win32Window;
  bool Enabled() const override { return OwnEnabled(); }
  void SetEnabled(bool enabled) override { SetOwnEnabled(enabled); }
};

// Keeps an edit field free of what code page 932 cannot hold: a change that brings in such
// a character is undone, as an ANSI window would never have taken it.
class RefusingInput {
 public:
  void Accept(const std::wstring& shown) { accepted_ = shown; }
  // The field's text has changed.
  void Changed(HWND edit);

 private:
  std::wstring accepted_;
  bool restoring_ = false;
};

class Win32Label : public WindowControl<TLabel> {
 public:
  // An autoSize label takes the size of its text whenever its text or font changes.
  Win32Label(HWND window, bool autoSize) : WindowControl(window), autoSize_(autoSize) {}
  AnsiString Caption() const override;
  void SetCaption(const AnsiString& caption) override;
  void FitText();

 private:
  bool autoSize_;
  RememberedText caption_;
};

class Win32Edit : public WindowControl<TEdit> {
 public:
  using WindowControl::WindowControl;
  AnsiString Text() const override;
  void SetText(const AnsiString& text) override;
  void Command(WORD code) override;

 private:
  RememberedText text_;
  RefusingInput input_;
};

class Win32Button : public WindowControl<TButton> {
 public:
  Win32Button(TApplication& application, HWND window)
      : WindowControl(window), application_(application) {}
  AnsiString Caption() const override;
  void SetCaption(const AnsiString& caption) override;
  void Click() override;
  void Command(WORD code) override;

 private:
  TApplication& application_;
  RememberedText caption_;
};

class Win32GroupBox : public WindowControl<TGroupBox> {
 public:
  using WindowControl::WindowControl;
  void SetEnabled(bool enabled) override;
  void AddMember(Win32Window& member) { members_.push_back(&member); }

 private:
  std::vector<Win32Window*> members_;
};

// An item of a menu, or a menu of the menu bar, found by its place in its parent menu.
class Win32MenuItem : public TMenuItem {
 public:
  Win32MenuItem(TApplication& application, HWND owner, HMENU parent, UINT position)
      : application_(application), owner_(owner), parent_(parent), position_(position) {}
  bool Enabled() const override;
  void SetEnabled(bool enabled) override;
  void Click() override;

 private:
  TApplication& application_;
  HWND owner_;
  HMENU parent_;
  UINT position_;
};

}  // namespace tolvane::win32
