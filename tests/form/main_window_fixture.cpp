#include "tests/form/main_window_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "resources/texts.h"

namespace tolvane::test {

AnsiString OwnExecutable() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

MainWindowTest::MainWindowTest(AnsiString exeName) : app_(std::move(exeName), {}) {
  app_.SetBoxAnswerer([this](const qt::ShownBox& box) { boxes_.push_back(box); });
  app_.SetTitle(texts::kApplicationTitle);
  frmMain_ = std::make_unique<TfrmMain>(app_);
  access_ = std::make_unique<TfrmMainTestAccess>(*frmMain_);
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->findChild<QPushButton*>("cmdManualSet") != nullptr) window_ = widget;
  }
  EXPECT_NE(window_, nullptr);
}

void MainWindowTest::Type(const char* boxName, const std::string& utf8) {
  const QString text = QString::fromStdString(utf8);
  if (auto* combo = window_->findChild<QComboBox*>(boxName)) {
    combo->setEditText(text);
  } else {
    Widget<QLineEdit>(boxName)->setText(text);
  }
}

std::string MainWindowTest::TextOf(const char* boxName) {
  if (auto* combo = window_->findChild<QComboBox*>(boxName)) {
    return combo->currentText().toStdString();
  }
  return Widget<QLineEdit>(boxName)->text().toStdString();
}

void MainWindowTest::Click(const char* buttonName) { Widget<QPushButton>(buttonName)->click(); }

}  // namespace tolvane::test
