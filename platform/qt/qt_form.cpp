// TForm on a QMainWindow: caption, showing, closing and the messages of the icon.
#include "platform/qt/qt_form.h"

#include <QCloseEvent>
#include <QScreen>

#include "platform/qt/qt_application.h"
#include "platform/qt/qt_text.h"

namespace tolvane::qt {

// The top-level window; a close request from anywhere (the close box, the window manager,
// Close()) is put to the form.
class QtForm::FormWindow : public QMainWindow {
 public:
  explicit FormWindow(QtForm& form) : form_(form) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (form_.CloseRequested()) {
      event->accept();
    } else {
      event->ignore();
    }
  }

 private:
  QtForm& form_;
};

QtForm::QtForm(QtApplication& application, const FormDesign& design)
    : TForm(design), application_(application), window_(std::make_unique<FormWindow>(*this)) {
  controls_ = BuildForm(application, design, *window_);
  SetCaption(design.caption);
}

QtForm::~QtForm() = default;

AnsiString QtForm::Caption() const {
  return caption_.BytesOf(window_->windowTitle().toStdString());
}

void QtForm::SetCaption(const AnsiString& caption) {
  window_->setWindowTitle(ShownFromAnsi(caption));
  caption_.Remember(caption, window_->windowTitle().toStdString());
}

bool QtForm::Visible() const { return window_->isVisible(); }

void QtForm::Show() {
  if (!placed_) {
    placed_ = true;
    // The frame is not known before the window is first shown: the window itself is
    // centred, its title bar adding a little above.
    window_->adjustSize();
    QRect place(QPoint(), window_->size());
    place.moveCenter(window_->screen()->availableGeometry().center());
    window_->setGeometry(place);
  }
  window_->show();
}

void QtForm::Hide() { window_->hide(); }

void QtForm::BringToFront() {
  Show();
  window_->raise();
  window_->activateWindow();
}

void QtForm::Close() { window_->close(); }

bool QtForm::CloseRequested() {
  if (!CloseAllowed(application_)) return false;
  application_.FormClosed(*this);
  return true;
}

QMainWindow& QtForm::Window() { return *window_; }

}  // namespace tolvane::qt
