// A bare Qt window with the same controls as the program's main window, shown, painted once
// and ended as soon as the event loop runs: the floor for the window's start and memory.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace {

template <typename W, typename... Args>
W* Place(QWidget* parent, int x, int y, int w, int h, Args&&... args) {
  auto* widget = new W(std::forward<Args>(args)..., parent);
  widget->setGeometry(x, y, w, h);
  return widget;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("Tolvane Version 1.2.0.12");
  window.resize(645, 240);
  auto* menu = new QMenuBar(&window);
  menu->addMenu("ヘルプ(&H)")->addAction("ヘルプの目次(&C)");
  Place<QLabel>(&window, 16, 36, 65, 17, "CheckURL");
  Place<QComboBox>(&window, 88, 36, 345, 20)->setEditable(true);
  Place<QPushButton>(&window, 440, 36, 41, 17, "追加");
  Place<QPushButton>(&window, 488, 36, 41, 17, "削除");
  Place<QLabel>(&window, 16, 68, 65, 17, "ユーザー名");
  Place<QComboBox>(&window, 88, 68, 177, 20)->setEditable(true);
  Place<QPushButton>(&window, 272, 68, 41, 17, "追加");
  Place<QPushButton>(&window, 320, 68, 41, 17, "削除");
  Place<QPushButton>(&window, 88, 100, 73, 25, "手動Set");
  Place<QPushButton>(&window, 168, 100, 73, 25, "手動Get");
  Place<QLabel>(&window, 264, 108, 73, 17, "IP Address");
  Place<QLineEdit>(&window, 344, 108, 169, 20)->setReadOnly(true);
  Place<QLabel>(&window, 288, 148, 49, 17, "Status");
  Place<QLineEdit>(&window, 344, 148, 289, 81)->setReadOnly(true);
  Place<QPushButton>(&window, 560, 20, 73, 25, "終了");
  auto* group = Place<QGroupBox>(&window, 24, 140, 257, 89, "自動処理");
  Place<QLabel>(group, 16, 24, 49, 17, "間隔");
  Place<QLineEdit>(group, 72, 24, 57, 20, "60");
  Place<QLabel>(group, 136, 24, 12, 12, "分");
  Place<QPushButton>(group, 160, 24, 57, 17, "開始");
  Place<QLabel>(group, 8, 56, 241, 12, "最終更新 0000年00月00日 00時00分00秒");
  QSystemTrayIcon tray(window.style()->standardIcon(QStyle::SP_ComputerIcon));
  tray.setToolTip("Tolvane Version 1.2.0.12");
  tray.show();
  window.show();
  // Ends the loop as the program's own end does, after the first frame is painted:
  // QApplication::quit would close the window before it ever painted.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  return app.exec();
}
