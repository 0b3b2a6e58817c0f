// The simple controls on child windows; the drop-down box is win32_combo_box.cpp's.
#include "platform/win32/win32_controls.h"

#include <algorithm>

#include "text/utf16.h"

namespace tolvane::win32 {

// Moves text and enabled state between the program's controls and their windows. Captions and
// texts are set as bytes but shown as wide characters, so the setters show a text and remember its
// bytes beside what the window reports back, and the getters match that pair against the present
// window text. Notifications arrive through Command, which raises OnClick or passes an edit's
// change to RefusingInput. Enabling ends in ApplyEnabled, which joins a control's own setting with
// its container's.
std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(std::max(length, 0)));
  return text;
}

AnsiString TextBytes(HWND window, const RememberedText& set) {
  return set.BytesOf(rtl::Utf8FromWide(WindowText(window)));
}

void ShowTextBytes(HWND window, RememberedText& set, const AnsiString& bytes) {
  SetWindowTextW(window, ShownFromAnsi(bytes).c_str());
  set.Remember(bytes, rtl::Utf8FromWide(WindowText(window)));
}

void Win32Window::SetOwnEnabled(bool enabled) {
  ownEnabled_ = enabled;
  ApplyEnabled();
}

void Win32Window::ApplyEnabled() {
  const bool containerEnabled = container_ == nullptr || container_->OwnEnabled();
  EnableWindow(window_, ownEnabled_ && containerEnabled ? TRUE : FALSE);
}

void RefusingInput::Changed(HWND edit) {
  // Putting the accepted text back makes the edit send EN_CHANGE again before SetWindowTextW
  // returns, and that nested call must do nothing.
  if (restoring_) return;
  const std::wstring text = WindowText(edit);
  if (HoldsInCp932(text)) {
    accepted_ = text;
    return;
  }
  DWORD end = 0;
  SendMessageW(edit, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&end));
  // With "abc" accepted and two characters pasted after the b, the text is 5 long and the caret at
  // 4, so 2 were inserted and the caret goes back to 2. A change that did not lengthen the text
  // leaves the caret where it is.
  const auto inserted =
      static_cast<DWORD>(text.size() > accepted_.size() ? text.size() - accepted_.size() : 0);
  const DWORD caret = end > inserted ? end - inserted : 0;
  restoring_ = true;
  SetWindowTextW(edit, accepted_.c_str());
  restoring_ = false;
  SendMessageW(edit, EM_SETSEL, caret, caret);
}

AnsiString Win32Label::Caption() const { return TextBytes(Handle(), caption_); }

void Win32Label::SetCaption(const AnsiString& caption) {
  ShowTextBytes(Handle(), caption_, caption);
  FitText();
}

void Win32Label::FitText() {
  if (!autoSize_) return;
  const std::wstring text = WindowText(Handle());
  HDC dc = GetDC(Handle());
  const auto font = reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0));
  const HGDIOBJ old = SelectObject(dc, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(Handle(), dc);
  SetWindowPos(Handle(), nullptr, 0, 0, size.cx, metrics.tmHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

AnsiString Win32Edit::Text() const { return TextBytes(Handle(), text_); }

// A text the program puts in shows from its start, where a reply says what it is (and over
// both families, IPv4's part stands).
void Win32Edit::SetText(const AnsiString& text) {
  // Accepted before it is shown, because showing it sends EN_CHANGE: if Changed refuses a
  // character in it, the field falls back to this text and not to the previous one.
  input_.Accept(ShownFromAnsi(text));
  ShowTextBytes(Handle(), text_, text);
  SendMessageW(Handle(), EM_SETSEL, 0, 0);
  SendMessageW(Handle(), EM_SCROLLCARET, 0, 0);
}

void Win32Edit::Command(WORD code) {
  if (code == EN_CHANGE) input_.Changed(Handle());
}

AnsiString Win32Button::Caption() const { return TextBytes(Handle(), caption_); }

void Win32Button::SetCaption(const AnsiString& caption) {
  ShowTextBytes(Handle(), caption_, caption);
}

void Win32Button::Click() {
  // Asks the window and not OwnEnabled, so a button inside a disabled group box does nothing
  // either.
  if (IsWindowEnabled(Handle())) application_.Raise(OnClick);
}

void Win32Button::Command(WORD code) {
  if (code == BN_CLICKED) application_.Raise(OnClick);
}

void Win32GroupBox::SetEnabled(bool enabled) {
  // The group's own setting must change first, since the members read it in ApplyEnabled.
  SetOwnEnabled(enabled);
  for (Win32Window* member : members_) member->ApplyEnabled();
}

bool Win32MenuItem::Enabled() const {
  return (GetMenuState(parent_, position_, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) == 0;
}

void Win32MenuItem::SetEnabled(bool enabled) {
  EnableMenuItem(parent_, position_, MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
  DrawMenuBar(owner_);
}

void Win32MenuItem::Click() {
  if (Enabled()) application_.Raise(OnClick);
}

}  // namespace tolvane::win32
