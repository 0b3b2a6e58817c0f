/*
 * Checks the main window from its creation to its close, through the fixture's widgets and the
 * access object. Two derived fixtures change the file that the executable link points to: one
 * lacks the expected version table, the other can be deleted in mid-run. As SetUp has already
 * opened the window when a test body starts, boxes shown during creation are found in boxes_.
 */
#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>
#include <set>

#include "resources/main_form_design.h"
#include "tests/form/main_window_fixture.h"
#include "tests/support/loopback_server.h"

namespace tolvane::test {
namespace {

const char kVersionCaption[] = "Tolvane Version 1.2.0.12 Copyright (C) 2026 The Tolvane developers";

TEST_F(MainWindowTest, CaptionAndTitleAreTheVersionText) {
  EXPECT_EQ(window_->windowTitle().toStdString(), kVersionCaption);
  EXPECT_EQ(app_.Title(), kVersionCaption);
  // Reads the version again, whereas the caption and the title were set when the window was
  // created.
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

// Goes through every control of the form's design, so a control added there and not listed here
// must stay enabled in both passes.
TEST_F(MainWindowTest, EnableControlsLocksExactlyTheEditingControls) {
  const std::set<std::string> locked = {
      "labelCheckURL", "comboCheckURL",  "labelUserName",     "comboUserName",  "labelIPAddress",
      "txtIPAddress",  "labelStatus",    "txtStatus",         "labelInterval1", "labelInterval2",
      "txtInterval",   "cmdAddCheckURL", "cmdDeleteCheckURL", "cmdAddUserName", "cmdDeleteUserName",
      "cmdEnd",        "cmdManualGet",   "cmdManualSet"};
  // A set drops duplicates silently; the count shows that no name was entered twice.
  ASSERT_EQ(locked.size(), 18u);
  QAction* help = window_->findChild<QAction*>("menuMainHelpHelp");
  ASSERT_NE(help, nullptr);

  // Disabling comes first, so the second pass proves that the controls are unlocked again and were
  // not merely enabled from the start.
  for (const bool enabled : {false, true}) {
    access_->EnableControls(enabled);
    for (const ControlDesign& control : MainFormDesign().controls) {
      const bool expected = locked.contains(control.name) ? enabled : true;
      EXPECT_EQ(Widget<QWidget>(control.name.c_str())->isEnabled(), expected)
          << control.name << " after EnableControls(" << enabled << ")";
    }
    // The help entry is a QAction and not a widget, so the loop above does not cover it.
    EXPECT_TRUE(help->isEnabled());
  }
}

// An executable whose version information has only another language's string table.
class MissingVersionTableTest : public MainWindowTest {
 protected:
  MissingVersionTableTest() : MainWindowTest(TOLVANE_VERSION_FIXTURE_OTHER) {}
};

// The failure during creation ends in one box, and the title set by the fixture stays. Called
// directly, GetVersionText lets the exception out.
TEST_F(MissingVersionTableTest, ReportsTheAssertionAndStillBuildsTheWindow) {
  ASSERT_EQ(boxes_.size(), 1u);
  // Only the start and the end are compared, which leaves the line number free to change.
  EXPECT_TRUE(boxes_[0].text.starts_with("Assertion failure (unitMain, line ")) << boxes_[0].text;
  EXPECT_TRUE(boxes_[0].text.ends_with(").")) << boxes_[0].text;
  EXPECT_EQ(boxes_[0].caption, "Tolvane");
  EXPECT_EQ(boxes_[0].icon, QMessageBox::Critical);
  EXPECT_EQ(window_->windowTitle().toStdString(), "Tolvane");
  EXPECT_EQ(TextOf("txtInterval"), "60");
  EXPECT_THROW(access_->GetVersionText(), EAssertionFailed);
}

// A file that holds the program's version information, copied into a folder of the test's
// own so that the test may remove it.
struct CopiedVersionFile {
  CopiedVersionFile() { std::filesystem::copy_file(TOLVANE_VERSION_TABLE_OBJECT, path); }
  // Must precede path, which is built from it; the copy in the constructor's body runs after both.
  ScratchDir folder;
  std::filesystem::path path = folder.path() / "tolvane-image";
};

// The executable removed while the program runs, as an uninstall or an upgrade does.
class RemovedExecutableTest : private CopiedVersionFile, public MainWindowTest {
 protected:
  RemovedExecutableTest() : MainWindowTest(CopiedVersionFile::path) {}
  // Deletes the link's target. The link itself and the settings folder around it remain.
  void RemoveExecutable() { std::filesystem::remove(CopiedVersionFile::path); }
};

TEST_F(RemovedExecutableTest, StopAndCloseStillWork) {
  LoopbackServer server(LoopbackServer::Respond("HTTP/1.0 200 OK\r\n\r\n203.0.113.7,abc"));
  frmMain_->Form().Show();
  Type("comboCheckURL", server.BaseUrl() + "/r.cgi");
  Type("comboUserName", "alice");
  Click("cmdRunAuto");
  RemoveExecutable();
  // The same button starts and stops the run. This second click stops it, at a time when the
  // version can no longer be read from the file.
  Click("cmdRunAuto");
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(window_->windowTitle().toStdString(), kVersionCaption);
  EXPECT_EQ(app_.Title(), kVersionCaption);
  EXPECT_EQ(Widget<QPushButton>("cmdRunAuto")->text().toStdString(), "開始");
  frmMain_->Form().Close();
  EXPECT_FALSE(window_->isVisible());
  // The settings belong beside the link, in folder_, and not beside the deleted copy.
  EXPECT_TRUE(std::filesystem::exists(SettingsFile()));
}

}  // namespace
}  // namespace tolvane::test
