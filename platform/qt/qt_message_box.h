// The Qt backend's modal boxes, which tests may answer in place of a person.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "platform/box_icon.h"

namespace tolvane::qt {

// What a box showed, as whoever answers it saw it.
struct ShownBox {
  std::string caption;  // UTF-8
  std::string text;     // UTF-8
  QMessageBox::Icon icon;
  int buttonCount;
  bool modal;
  int width;                         // of the box as shown, frame aside
  std::vector<std::string> buttons;  // their texts, UTF-8, left to right
};

// Answers a box in place of a person: it is given the box's description, then the box's
// OK button is pressed.
using BoxAnswerer = std::function<void(const ShownBox&)>;

// Shows a modal box with one OK button and returns when it is closed. With an answerer,
// the box is still really shown and answered from within its own event loop.
void ShowOkBox(const QString& caption, const QString& text, BoxIcon icon,
               const BoxAnswerer& answerer);

// Shows a modal box with the buttons Yes and No and a warning icon; true for Yes. With an
// answerer, the box is answered with answerYes once it has been described.
bool ShowYesNoBox(const QString& caption, const QString& text, const BoxAnswerer& answerer,
                  bool answerYes);

}  // namespace tolvane::qt
