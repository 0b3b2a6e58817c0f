// The Qt backend's window: a QMainWindow built from the design, whose every close request
// is put to the program.
#pragma once

#include <QMainWindow>
#include <memory>

#include "platform/form.h"
#include "platform/qt/qt_form_builder.h"
#include "platform/shown_text.h"

namespace tolvane::qt {

class QtApplication;

// A window built from its design. Tests reach its widgets through Window() and
// findChild with the design names.
class QtForm : public TForm {
 public:
  QtForm(QtApplication& application, const FormDesign& design);
  ~QtForm() override;

  AnsiString Caption() const override;
  void SetCaption(const AnsiString& caption) override;
  bool Visible() const override;
  void Show() override;
  void Hide() override;
  void Close() override;

  void BringToFront() override;

  QMainWindow& Window();

 protected:
  const ControlsByName& Controls() const override { return controls_; }

 private:
  class FormWindow;

  // The answer to a close request: true lets the window close.
  bool CloseRequested();

  QtApplication& application_;
  ControlsByName controls_;
  // Destroyed before the controls, whose handlers its widgets may still raise.
  std::unique_ptr<FormWindow> window_;
  RememberedText caption_;
  bool placed_ = false;
};

}  // namespace tolvane::qt
