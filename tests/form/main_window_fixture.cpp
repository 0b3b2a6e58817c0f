/*
 * Builds a main window in a scratch folder and drives it through its real widgets. The constructor
 * prepares the application object, and Open then creates the form, the access object and the
 * pointer to the Qt window. The other helpers search below that pointer, so they need Open first.
 */
#include "tests/form/main_window_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "resources/texts.h"

namespace tolvane::test {

std::filesystem::path OwnExecutable() { return std::filesystem::read_symlink("/proc/self/exe"); }

namespace {

// Throws if the link cannot be made, which fails the test before any window exists.
AnsiString LinkedExecutable(const ScratchDir& folder, const std::filesystem::path& target) {
  const std::filesystem::path link = folder.path() / "tolvane";
  std::filesystem::create_symlink(target, link);
  return link.string();
}

}  // namespace

// Uses folder_ to build app_, so folder_ must stay declared before it. The answerer and the title
// are set here because creating the form may already show a box or need the title.
MainWindowTest::MainWindowTest(const std::filesystem::path& versionSource,
                               std::vector<AnsiString> params, std::vector<std::string> unholdable)
    : app_(LinkedExecutable(folder_, versionSource), std::move(params), std::move(unholdable)) {
  app_.SetBoxAnswerer([this](const qt::ShownBox& box) { boxes_.push_back(box); });
  app_.HelpFile = texts::kHelpFile;
  app_.SetTitle(texts::kApplicationTitle);
}

void MainWindowTest::Open() {
  frmMain_ = std::make_unique<TfrmMain>(app_);
  access_ = std::make_unique<TfrmMainTestAccess>(*frmMain_);
  // The form's Qt window is not handed out, so it is recognised by a button it contains.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->findChild<QPushButton*>("cmdManualSet") != nullptr) window_ = widget;
  }
  EXPECT_NE(window_, nullptr);
}

void MainWindowTest::Type(const char* boxName, const std::string& utf8) {
  const QString text = QString::fromStdString(utf8);
  // Combo boxes are tried first; a name that is neither a combo box nor a line edit fails inside
  // Widget, which then returns null.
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

QSystemTrayIcon* MainWindowTest::TrayIcon() {
  const auto icons = window_->findChildren<QSystemTrayIcon*>();
  return icons.size() == 1 ? icons[0] : nullptr;
}

void MainWindowTest::ActivateTrayIcon(QSystemTrayIcon::ActivationReason reason) {
  QSystemTrayIcon* icon = TrayIcon();
  ASSERT_NE(icon, nullptr);
  // Emits Qt's own signal, so the slots connected to it run before this returns.
  emit icon->activated(reason);
}

}  // namespace tolvane::test
