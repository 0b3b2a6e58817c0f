#include <filesystem>
#include <set>
#include <string>

#include "resources/main_form_design.h"
#include "tests/app/main_window_fixture.h"

namespace tolvane::test {
namespace {

// The executable carries the version of the build and the copyright of its version table.
const std::string kVersionCaption = std::string("Tolvane Version ") + TOLVANE_PROJECT_VERSION +
                                    " Copyright (C) 2026 The Tolvane developers";

TEST_F(MainWindowTest, CaptionAndTitleAreTheVersionText) {
  EXPECT_EQ(window_.WindowTitle(), kVersionCaption);
  EXPECT_EQ(app_.Title(), kVersionCaption);
  EXPECT_EQ(access_->GetVersionText(), kVersionCaption);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(MainWindowTest, StartsWithTheDefaultIntervalAndEmptyBoxes) {
  EXPECT_EQ(TextOf("txtInterval"), "60");
  EXPECT_EQ(TextOf("comboCheckURL"), "");
  EXPECT_EQ(TextOf("comboUserName"), "");
  EXPECT_EQ(Caption("labelLastUpdate"), "最終更新 0000年00月00日 00時00分00秒");
}

// Locking leaves usable only the start/stop button, the last-update label and the help menu
// (and the group holding the first two, which would lock them with it); it locks every other
// control, the 18 editing and action controls.
TEST_F(MainWindowTest, EnableControlsLocksEveryControlButTheRunControls) {
  const std::set<std::string> usable = {"cmdRunAuto", "labelLastUpdate"};
  std::set<std::string> holders;
  for (const ControlDesign& control : MainFormDesign().controls) {
    if (usable.contains(control.name) && !control.parent.empty()) holders.insert(control.parent);
  }
  for (const bool enabled : {false, true}) {
    access_->EnableControls(enabled);
    int locked = 0;
    for (const ControlDesign& control : MainFormDesign().controls) {
      const bool staysUsable = usable.contains(control.name) || holders.contains(control.name);
      EXPECT_EQ(window_.IsEnabled(control.name.c_str()), staysUsable || enabled)
          << control.name << " after EnableControls(" << enabled << ")";
      if (!staysUsable) ++locked;
    }
    EXPECT_EQ(locked, 18);
    EXPECT_TRUE(window_.MenuEnabled("menuMainHelpHelp"));
  }
}

// An executable whose version information has only another language's string table.
class MissingVersionTableTest : public MainWindowTest {
 protected:
  MissingVersionTableTest() : MainWindowTest(OtherVersionSource()) {}
};

TEST_F(MissingVersionTableTest, ReportsTheAssertionAndStillBuildsTheWindow) {
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_TRUE(boxes_[0].text.starts_with("Assertion failure (unitMain, line ")) << boxes_[0].text;
  EXPECT_TRUE(boxes_[0].text.ends_with(").")) << boxes_[0].text;
  EXPECT_EQ(boxes_[0].caption, "Tolvane");
  EXPECT_EQ(boxes_[0].icon, BoxIcon::Stop);
  EXPECT_EQ(window_.WindowTitle(), "Tolvane");
  EXPECT_EQ(TextOf("txtInterval"), "60");
  EXPECT_THROW(access_->GetVersionText(), EAssertionFailed);
}

}  // namespace
}  // namespace tolvane::test
