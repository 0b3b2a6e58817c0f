#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/frm_main.h"
#include "platform/qt/qt_application.h"
#include "tests/form/frm_main_test_access.h"

namespace tolvane::test {

// The program's own executable path: its version information is the program's.
AnsiString OwnExecutable();

// A main window on real, offscreen Qt widgets, as the program entry creates it. Boxes are
// answered at once and recorded.
class MainWindowTest : public testing::Test {
 protected:
  explicit MainWindowTest(AnsiString exeName = OwnExecutable());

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

  qt::QtApplication app_;
  std::vector<qt::ShownBox> boxes_;
  std::unique_ptr<TfrmMain> frmMain_;
  std::unique_ptr<TfrmMainTestAccess> access_;
  QWidget* window_ = nullptr;
};

}  // namespace tolvane::test
