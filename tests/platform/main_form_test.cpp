// The main window built from its design on either backend: its caption and menu, its
// controls by name and kind.
#include <gtest/gtest.h>

#include <functional>

#include "resources/main_form_design.h"
#include "tests/platform/backend_harness.h"

namespace tolvane::test {
namespace {

// Builds the form from its design and checks it from two sides: what a user sees in the title and
// menu bar, and what code gets when it asks for a control by name and kind. A wrong name or kind
// raises EAssertionFailed at the lookup. A design with a broken order, a repeated name or an
// unknown one raises it earlier, in CreateForm.
TEST(MainForm, ShowsTheDesignCaptionAndTheHelpMenuWithAccessKeys) {
  BackendHarness harness;
  const std::unique_ptr<TForm> form = harness.App().CreateForm(MainFormDesign());
  EXPECT_EQ(harness.ShownTitle(*form), "Tolvane");
  const std::vector<BackendHarness::ShownMenu> bar = harness.MenuBar(*form);
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_EQ(bar[0].text, "ヘルプ(&H)");
  EXPECT_EQ(bar[0].items, std::vector<std::string>{"トピックの検索(&H)"});

  // The item shown is the design's.
  int clicks = 0;
  form->MenuItem("menuMainHelpHelp").OnClick = [&] { ++clicks; };
  harness.Choose(*form, 0, 0);
  EXPECT_EQ(clicks, 1);
}

TEST(MainForm, AskingForAControlTheDesignLacksOrOfAnotherKindIsAnAssertionFailure) {
  BackendHarness harness;
  const std::unique_ptr<TForm> form = harness.App().CreateForm(MainFormDesign());
  // A name that exists is not enough, as the kind must match too: cmdEnd is a button, so asking
  // for it as a label or a menu item fails.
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
  EXPECT_NO_THROW(form->MenuItem("menuMainHelp"));
  EXPECT_NO_THROW(form->GroupBox("groupRunAuto"));
}

// Each backend builds in the design's order and finds parents, menus and the tab order by
// name: a design it could not build that way is refused before a window is made.
TEST(MainForm, ADesignThatBreaksTheBuildingRulesIsAnAssertionFailure) {
  const auto label = [](const char* name, const char* parent) {
    return ControlDesign{name, ControlKind::Label, parent, 0, 0, 10, 10, "", ""};
  };
  const struct {
    const char* fault;
    std::function<void(FormDesign&)> spoil;
  } cases[] = {
      {"a control named twice", [](FormDesign& d) { d.controls.push_back(d.controls.front()); }},
      {"a parent the design lacks",
       [&](FormDesign& d) { d.controls.push_back(label("labelLost", "nowhere")); }},
      {"a parent that is no group box",
       [&](FormDesign& d) { d.controls.push_back(label("labelInLabel", "labelStatus")); }},
      {"a group box after its member",
       [&](FormDesign& d) {
         // At the very front the label comes before groupRunAuto, so its parent is a real group
         // box that is not built yet.
         d.controls.insert(d.controls.begin(), label("labelEarly", "groupRunAuto"));
       }},
      {"a tab stop the design lacks", [](FormDesign& d) { d.tabOrder.push_back("nowhere"); }},
      {"a menu named as a control",
       [](FormDesign& d) {
         // A button already has this name: controls and menus share one set of names, though they
         // stand in separate lists.
         d.menus.push_back({"cmdEnd", "", "x"});
       }},
      {"a menu under a menu the design lacks",
       [](FormDesign& d) {
         d.menus.push_back({"menuLost", "nowhere", "x"});
       }},
      {"a menu before its menu",
       [](FormDesign& d) {
         d.menus.insert(d.menus.begin(), {"menuEarly", "menuMainHelp", "x"});
       }},
  };
  BackendHarness harness;
  for (const auto& c : cases) {
    // A fresh copy each round keeps the faults apart; one left in the design would make the later
    // cases throw whatever they changed.
    FormDesign design = MainFormDesign();
    c.spoil(design);
    EXPECT_THROW(harness.App().CreateForm(design), EAssertionFailed) << c.fault;
  }
  // The same application must still build the unspoiled design after the refusals, which also
  // shows that the throws came from the faults put in.
  EXPECT_NO_THROW(harness.App().CreateForm(MainFormDesign()));
}

}  // namespace
}  // namespace tolvane::test
