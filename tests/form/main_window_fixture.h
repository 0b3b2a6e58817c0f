#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QSystemTrayIcon>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/frm_main.h"
#include "platform/qt/qt_application.h"
#include "tests/form/frm_main_test_access.h"
#include "tests/support/offscreen_by_default.h"
#include "tests/support/scratch_dir.h"

namespace tolvane::test {

// The program's own executable path: its version information is the program's.
std::filesystem::path OwnExecutable();

// A main window on real, offscreen Qt widgets, as the program entry creates it, opened by
// SetUp. The executable is a link named "tolvane" in a folder of the test's own, so the
// settings file beside it is the test's too. Boxes are answered at once and recorded.
class MainWindowTest : public testing::Test {
 protected:
  // versionSource: the file the link points to, whose version information the window reads.
  // params: the command line after the program's own path; unholdable: parameters that
  // code page 932 could not hold.
  explicit MainWindowTest(const std::filesystem::path& versionSource = OwnExecutable(),
                          std::vector<AnsiString> params = {},
                          std::vector<std::string> unholdable = {});
  void SetUp() override { Open(); }
  // Creates the window: the version caption, the settings, the controls.
  void Open();

  // Finds a widget of the main window by its design name.
  template <typename W>
  W* Widget(const char* name) {
    W* widget = window_->findChild<W*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  // Sets an editable box as a person would type it (UTF-8).
  void Type(const char* boxName, const std::string& utf8);
  std::string TextOf(const char* boxName);  // UTF-8, as shown
  void Click(const char* buttonName);
  // The window's notification-area icon, or null when there is none or more than one.
  QSystemTrayIcon* TrayIcon();
  // Reports a click on the icon as the tray does (null-safe: no icon, no click).
  void ActivateTrayIcon(QSystemTrayIcon::ActivationReason reason);

  std::filesystem::path SettingsFile() const { return folder_.path() / "tolvane.ini"; }

  test::OffscreenByDefault offscreen_;
  ScratchDir folder_;
  qt::QtApplication app_;
  std::vector<qt::ShownBox> boxes_;
  std::unique_ptr<TfrmMain> frmMain_;
  std::unique_ptr<TfrmMainTestAccess> access_;
  QWidget* window_ = nullptr;
};

}  // namespace tolvane::test
