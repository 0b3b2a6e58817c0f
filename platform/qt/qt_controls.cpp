// The simple controls on Qt widgets; the drop-down box is qt_combo_box.cpp's.
#include "platform/qt/qt_controls.h"

namespace tolvane::qt {

QtLabel::QtLabel(QLabel* label, bool autoSize)
    : WidgetControl(label), label_(label), autoSize_(autoSize) {}

AnsiString QtLabel::Caption() const { return caption_.BytesOf(label_->text().toStdString()); }

void QtLabel::SetCaption(const AnsiString& caption) {
  label_->setText(ShownFromAnsi(caption));
  caption_.Remember(caption, label_->text().toStdString());
  if (autoSize_) label_->resize(label_->sizeHint());
}

QtEdit::QtEdit(QLineEdit* edit) : WidgetControl(edit), edit_(edit) {}

AnsiString QtEdit::Text() const { return text_.BytesOf(edit_->text().toStdString()); }

// A text the program puts in shows from its start, where a reply says what it is (and over
// both families, IPv4's part stands); the line would otherwise show its end.
void QtEdit::SetText(const AnsiString& text) {
  edit_->setText(ShownFromAnsi(text));
  edit_->setCursorPosition(0);
  text_.Remember(text, edit_->text().toStdString());
}

QtButton::QtButton(TApplication& application, QPushButton* button)
    : WidgetControl(button), button_(button) {
  QObject::connect(button, &QPushButton::clicked, button,
                   [this, &application] { application.Raise(OnClick); });
}

AnsiString QtButton::Caption() const { return caption_.BytesOf(button_->text().toStdString()); }

void QtButton::SetCaption(const AnsiString& caption) {
  button_->setText(ShownFromAnsi(caption));
  caption_.Remember(caption, button_->text().toStdString());
}

void QtButton::Click() { button_->click(); }

QtMenuItem::QtMenuItem(TApplication& application, QAction* action) : action_(action) {
  QObject::connect(action, &QAction::triggered, action,
                   [this, &application] { application.Raise(OnClick); });
}

bool QtMenuItem::Enabled() const { return action_->isEnabled(); }

void QtMenuItem::SetEnabled(bool enabled) { action_->setEnabled(enabled); }

void QtMenuItem::Click() {
  if (action_->isEnabled()) action_->trigger();
}

}  // namespace tolvane::qt
