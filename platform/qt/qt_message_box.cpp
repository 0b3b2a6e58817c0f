#include "platform/qt/qt_message_box.h"

#include <QAbstractButton>
#include <QTimer>

namespace tolvane::qt {

namespace {

ShownBox Describe(const QMessageBox& box) {
  return {box.windowTitle().toStdString(), box.text().toStdString(), box.icon(),
          static_cast<int>(box.buttons().size()), box.isModal() && box.isVisible()};
}

}  // namespace

void ShowOkBox(const QString& caption, const QString& text, QMessageBox::Icon icon,
               const BoxAnswerer& answerer) {
  QMessageBox box(icon, caption, text, QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  if (answerer) {
    QTimer::singleShot(0, &box, [&box, &answerer] {
      answerer(Describe(box));
      box.button(QMessageBox::Ok)->click();
    });
  }
  box.exec();
}

}  // namespace tolvane::qt
