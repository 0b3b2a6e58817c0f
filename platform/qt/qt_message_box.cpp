// Message boxes on QMessageBox, shown for real even when a test answers them.
#include "platform/qt/qt_message_box.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QSpacerItem>
#include <QTimer>
#include <algorithm>

#include "platform/platform_texts.h"
#include "platform/qt/qt_text.h"

namespace tolvane::qt {

namespace {

ShownBox Describe(const QMessageBox& box) {
  std::vector<std::string> buttons;
  // In the order the user sees them, left to right.
  const QList<QAbstractButton*> all = box.buttons();
  std::vector<QAbstractButton*> shown(all.begin(), all.end());
  std::sort(shown.begin(), shown.end(),
            [](const QAbstractButton* a, const QAbstractButton* b) { return a->x() < b->x(); });
  for (const QAbstractButton* button : shown) buttons.push_back(button->text().toStdString());
  return {box.windowTitle().toStdString(),
          box.text().toStdString(),
          box.icon(),
          static_cast<int>(all.size()),
          box.isModal() && box.isVisible(),
          box.width(),
          std::move(buttons)};
}

// The boxes speak the window's language, whatever Qt's translations the system has.
void NameButton(QMessageBox& box, QMessageBox::StandardButton button, const char* text) {
  box.button(button)->setText(ShownFromAnsi(text));
}

// Room on a title bar besides the caption: the window manager's icon and buttons.
constexpr int kTitleBarRoom = 160;

// A box sizes itself to its text only, so a short text would cut its caption on the title
// bar: it is made at least as wide as the caption needs.
void MakeRoomForCaption(QMessageBox& box, const QString& caption) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  const int width = box.fontMetrics().horizontalAdvance(caption) + kTitleBarRoom;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                grid->rowCount(), 0, 1, grid->columnCount());
}

QMessageBox::Icon MessageBoxIcon(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Stop:
      return QMessageBox::Critical;
    case BoxIcon::Warning:
      return QMessageBox::Warning;
    case BoxIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

void ShowOkBox(const QString& caption, const QString& text, BoxIcon icon,
               const BoxAnswerer& answerer) {
  QMessageBox box(MessageBoxIcon(icon), caption, text, QMessageBox::Ok);
  NameButton(box, QMessageBox::Ok, rtl::texts::kOkButton);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  MakeRoomForCaption(box, caption);
  if (answerer) {
    QTimer::singleShot(0, &box, [&box, &answerer] {
      answerer(Describe(box));
      box.button(QMessageBox::Ok)->click();
    });
  }
  box.exec();
}

bool ShowYesNoBox(const QString& caption, const QString& text, const BoxAnswerer& answerer,
                  bool answerYes) {
  QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Yes | QMessageBox::No);
  NameButton(box, QMessageBox::Yes, rtl::texts::kYesButton);
  NameButton(box, QMessageBox::No, rtl::texts::kNoButton);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  MakeRoomForCaption(box, caption);
  if (answerer) {
    QTimer::singleShot(0, &box, [&box, &answerer, answerYes] {
      answerer(Describe(box));
      box.button(answerYes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
  }
  return box.exec() == QMessageBox::Yes;
}

}  // namespace tolvane::qt
