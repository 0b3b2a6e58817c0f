#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <set>

#include "resources/main_form_design.h"
#include "tests/form/main_window_fixture.h"

namespace tolvane::test {
namespace {

const char kVersionCaption[] = "Tolvane Version 1.2.0.12 Copyright (C) 2026 The Tolvane developers";

TEST_F(MainWindowTest, CaptionAndTitleAreTheVersionText) {
  EXPECT_EQ(window_->windowTitle().toStdString(), kVersionCaption);
  EXPECT_EQ(app_.Title(), kVersionCaption);
  EXPECT_EQ(access_->GetVersionText(), kVersionCaption);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(MainWindowTest, StartsWithTheDefaultIntervalAndEmptyBoxes) {
  EXPECT_EQ(TextOf("txtInterval"), "60");
  EXPECT_EQ(TextOf("comboCheckURL"), "");
  EXPECT_EQ(TextOf("comboUserName"), "");
  EXPECT_EQ(Widget<QLabel>("labelLastUpdate")->text().toStdString(),
            "最終更新 0000年00月00日 00時00分00秒");
}

TEST_F(MainWindowTest, EnableControlsLocksExactlyTheEditingControls) {
  const std::set<std::string> locked = {
      "labelCheckURL", "comboCheckURL",  "labelUserName",     "comboUserName",  "labelIPAddress",
      "txtIPAddress",  "labelStatus",    "txtStatus",         "labelInterval1", "labelInterval2",
      "txtInterval",   "cmdAddCheckURL", "cmdDeleteCheckURL", "cmdAddUserName", "cmdDeleteUserName",
      "cmdEnd",        "cmdManualGet",   "cmdManualSet"};
  ASSERT_EQ(locked.size(), 18u);
  QAction* help = window_->findChild<QAction*>("menuMainHelpHelp");
  ASSERT_NE(help, nullptr);

  for (const bool enabled : {false, true}) {
    access_->EnableControls(enabled);
    for (const ControlDesign& control : MainFormDesign().controls) {
      const bool expected = locked.contains(control.name) ? enabled : true;
      EXPECT_EQ(Widget<QWidget>(control.name.c_str())->isEnabled(), expected)
          << control.name << " after EnableControls(" << enabled << ")";
    }
    EXPECT_TRUE(help->isEnabled());
  }
}

// An executable whose version information has only another language's string table.
class MissingVersionTableTest : public MainWindowTest {
 protected:
  MissingVersionTableTest() : MainWindowTest(TOLVANE_VERSION_FIXTURE_OTHER) {}
};

TEST_F(MissingVersionTableTest, ReportsTheAssertionAndStillBuildsTheWindow) {
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_TRUE(boxes_[0].text.starts_with("Assertion failure (unitMain, line ")) << boxes_[0].text;
  EXPECT_TRUE(boxes_[0].text.ends_with(").")) << boxes_[0].text;
  EXPECT_EQ(boxes_[0].caption, "Tolvane");
  EXPECT_EQ(boxes_[0].icon, QMessageBox::Critical);
  EXPECT_EQ(window_->windowTitle().toStdString(), "Tolvane");
  EXPECT_EQ(TextOf("txtInterval"), "60");
  EXPECT_THROW(access_->GetVersionText(), EAssertionFailed);
}

}  // namespace
}  // namespace tolvane::test
