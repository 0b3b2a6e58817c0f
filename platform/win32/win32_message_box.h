// The Win32 backend's modal boxes, which tests may answer in place of a person.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/box_icon.h"

namespace tolvane::win32 {

// What a box showed, as whoever answers it saw it.
struct ShownBox {
  std::string caption;  // UTF-8
  std::string text;     // UTF-8
  BoxIcon icon;
  int buttonCount;
  // The windows of the program were disabled while the box was up.
  bool modal;
  std::vector<std::string> buttons;  // their texts, UTF-8, left to right
};

// Answers a box in place of a person: it is given the box's description, then the box's
// OK button is pressed.
using BoxAnswerer = std::function<void(const ShownBox&)>;

// Shows a modal box with one OK button (MessageBoxW) over owner, or over every window of
// the thread and on top of all others when owner is null, and returns when it is closed. With an
// answerer, the box is still really shown and answered from within its own message loop.
void ShowOkBox(HWND owner, const std::wstring& caption, const std::wstring& text, BoxIcon icon,
               const BoxAnswerer& answerer);

// Shows a modal box with the buttons Yes and No and a warning icon; true for Yes. With an
// answerer, the box is answered with answerYes once it has been described.
bool ShowYesNoBox(HWND owner, const std::wstring& caption, const std::wstring& text,
                  const BoxAnswerer& answerer, bool answerYes);

}  // namespace tolvane::win32
