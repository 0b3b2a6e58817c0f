// The main window built from its design on either backend: its caption and menu, its
// controls by name and kind.
#include <gtest/gtest.h>

#include "resources/main_form_design.h"
#include "tests/backend/backend_harness.h"

namespace tolvane::test {
namespace {

TEST(MainForm, ShowsTheDesignCaptionAndTheHelpMenuWithAccessKeys) {
  BackendHarness harness;
  const std::unique_ptr<TForm> form = harness.App().CreateForm(MainFormDesign());
  EXPECT_EQ(harness.ShownTitle(*form), "Tolvane");
  const std::vector<BackendHarness::ShownMenu> bar = harness.MenuBar(*form);
  // Ends the test here if the count is wrong, as the lines below read the first menu.
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_EQ(bar[0].text, "ヘルプ(&H)");
  EXPECT_EQ(bar[0].items, std::vector<std::string>{"トピックの検索(&H)"});

  // The item shown is the design's.
  int clicks = 0;
  // The handler is set by the design's name but the item is chosen by its place, first in the
  // first menu. One click counted shows that both mean the same item.
  form->MenuItem("menuMainHelpHelp").OnClick = [&] { ++clicks; };
  harness.Choose(*form, 0, 0);
  EXPECT_EQ(clicks, 1);
}

TEST(MainForm, AskingForAControlTheDesignLacksOrOfAnotherKindIsAnAssertionFailure) {
  BackendHarness harness;
  const std::unique_ptr<TForm> form = harness.App().CreateForm(MainFormDesign());
  // Kept as functions so that each lookup runs inside its own check, and one that throws doesn't
  // hide the rest.
  const std::function<void()> wrongLookups[] = {
      [&] { form->Label("cmdEnd"); },
      [&] { form->Button("cmdExit"); },
      [&] { form->Edit("comboUserName"); },
      [&] { form->ComboBox("txtStatus"); },
      [&] { form->GroupBox("labelStatus"); },
      [&] { form->MenuItem("cmdEnd"); },
      [&] { form->Button("menuMainHelpHelp"); },
      [&] { form->Label(""); },
  };
  for (const auto& lookup : wrongLookups) EXPECT_THROW(lookup(), EAssertionFailed);
  // The right kinds must still be found, a menu on the bar included; otherwise a lookup that
  // always throws would pass.
  EXPECT_NO_THROW(form->MenuItem("menuMainHelp"));
  EXPECT_NO_THROW(form->GroupBox("groupRunAuto"));
}

}  // namespace
}  // namespace tolvane::test
