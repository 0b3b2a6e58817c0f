// The design's labels, edits, buttons, group boxes and menu items on Qt widgets.
#pragma once

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/qt/qt_text.h"
#include "platform/shown_text.h"

namespace tolvane::qt {

// A control on a widget. Enabled is the control's own setting: a control inside a
// disabled group box is unusable but still reports its own state.
template <class Interface>
class WidgetControl : public Interface {
 public:
  explicit WidgetControl(QWidget* widget) : widget_(widget) {}
  bool Enabled() const override { return !widget_->testAttribute(Qt::WA_ForceDisabled); }
  void SetEnabled(bool enabled) override { widget_->setEnabled(enabled); }

 private:
  QWidget* widget_;
};

class QtLabel : public WidgetControl<TLabel> {
 public:
  // An autoSize label takes the size of its text whenever the text changes.
  QtLabel(QLabel* label, bool autoSize);
  AnsiString Caption() const override;
  void SetCaption(const AnsiString& caption) override;

 private:
  QLabel* label_;
  bool autoSize_;
  RememberedText caption_;
};

class QtEdit : public WidgetControl<TEdit> {
 public:
  explicit QtEdit(QLineEdit* edit);
  AnsiString Text() const override;
  void SetText(const AnsiString& text) override;

 private:
  QLineEdit* edit_;
  RememberedText text_;
};

class QtButton : public WidgetControl<TButton> {
 public:
  QtButton(TApplication& application, QPushButton* button);
  AnsiString Caption() const override;
  void SetCaption(const AnsiString& caption) override;
  void Click() override;

 private:
  QPushButton* button_;
  RememberedText caption_;
};

class QtGroupBox : public WidgetControl<TGroupBox> {
 public:
  using WidgetControl::WidgetControl;
};

class QtMenuItem : public TMenuItem {
 public:
  QtMenuItem(TApplication& application, QAction* action);
  bool Enabled() const override;
  void SetEnabled(bool enabled) override;
  void Click() override;

 private:
  QAction* action_;
};

}  // namespace tolvane::qt
