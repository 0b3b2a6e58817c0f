// Controls of a built window on either backend: texts in code page 932 both ways, the
// drop-down list and clicks.
#include <gtest/gtest.h>

#include "resources/main_form_design.h"
#include "tests/platform/backend_harness.h"
#include "text/cp932.h"

namespace tolvane::test {
namespace {

// Code page 932 bytes of a UTF-8 literal.
AnsiString Cp932(const std::string& utf8) { return rtl::Cp932FromUtf8(utf8).value(); }

class Controls : public ::testing::Test {
 protected:
  // Each member needs the one before it, so this order has to stay; it also has the form destroyed
  // before the harness whose application made it.
  BackendHarness harness;
  TApplication& app = harness.App();
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
};

struct RoundTrip {
  const char* bytes;
  const char* shown;  // UTF-8
};

// 85 40 is no character as a pair, so only 85 becomes U+FFFD and 40 is read again by itself as
// "@". The 81 at the very end has no second byte and gives one U+FFFD too.
const RoundTrip kRoundTrips[] = {
    {"\x83\x86\x81\x5b\x83\x55\x81\x5b\x96\xbc", "ユーザー名"},
    {"\x87\x40\xfb\xfc\x81\x60", "①髙～"},
    {"abc\x80", "abc\uFFFD"},
    {"\x85\x40", "\uFFFD@"},
    {"\x82\xa0\xff", "あ\uFFFD"},
    {"\x81", "\uFFFD"},
};

TEST_F(Controls, EveryTextShowsWhateverBytesAreSetAndGivesThemBackExactly) {
  // What is shown can lose information: abc 80 shows as abc and U+FFFD, from which 80 could not be
  // found again. So Text() and Caption() must give the bytes that were set, not the shown text
  // encoded anew.
  for (const RoundTrip& c : kRoundTrips) {
    SCOPED_TRACE(c.shown);
    form->Edit("txtStatus").SetText(c.bytes);
    EXPECT_EQ(harness.Shown(*form, "txtStatus"), c.shown);
    EXPECT_EQ(form->Edit("txtStatus").Text(), c.bytes);

    form->ComboBox("comboCheckURL").SetText(c.bytes);
    EXPECT_EQ(harness.Shown(*form, "comboCheckURL"), c.shown);
    EXPECT_EQ(form->ComboBox("comboCheckURL").Text(), c.bytes);

    form->Label("labelLastUpdate").SetCaption(c.bytes);
    EXPECT_EQ(harness.Shown(*form, "labelLastUpdate"), c.shown);
    EXPECT_EQ(form->Label("labelLastUpdate").Caption(), c.bytes);

    form->Button("cmdRunAuto").SetCaption(c.bytes);
    EXPECT_EQ(form->Button("cmdRunAuto").Caption(), c.bytes);

    form->SetCaption(c.bytes);
    EXPECT_EQ(harness.ShownTitle(*form), c.shown);
    EXPECT_EQ(form->Caption(), c.bytes);
  }
}

TEST_F(Controls, TheListOfADropDownBoxKeepsItsBytesAndNeverChangesTheTextInTheBox) {
  TComboBox& box = form->ComboBox("comboUserName");
  EXPECT_TRUE(box.AddItem("alice"));
  EXPECT_EQ(box.Text(), "");
  box.SetText("bob");
  EXPECT_TRUE(box.AddItem("bob"));
  EXPECT_TRUE(box.AddItem("\x83\x41\x80"));
  EXPECT_EQ(box.Text(), "bob");
  ASSERT_EQ(box.ItemCount(), 3);
  EXPECT_EQ(box.Item(2), "\x83\x41\x80");

  harness.Pick(*form, "comboUserName", 1);
  // Deletes the very item that was picked: "bob" must stay in the box, while the item at 2 moves
  // down to 1.
  box.DeleteItem(1);
  EXPECT_EQ(harness.Shown(*form, "comboUserName"), "bob");
  EXPECT_EQ(box.ItemCount(), 2);
  EXPECT_EQ(harness.ShownItemCount(*form, "comboUserName"), 2);

  // Picking an item from the list gives that item's bytes, even undecodable ones.
  harness.Pick(*form, "comboUserName", 1);
  EXPECT_EQ(box.Text(), "\x83\x41\x80");

  // Two items are left, so 2 is one past the end and -1 lies before the start.
  EXPECT_THROW(box.Item(2), EAssertionFailed);
  EXPECT_THROW(box.DeleteItem(-1), EAssertionFailed);
}

TEST_F(Controls, AnItemPickedGivesItsOwnBytesWhereAnotherShowsTheSame) {
  TComboBox& box = form->ComboBox("comboUserName");
  // Both show as U+FFFD.
  box.AddItem("\x80");
  box.AddItem("\xA0");
  // A lookup by the shown text would stop at the first U+FFFD and give 80 for either item; only
  // the index picked tells them apart.
  harness.Pick(*form, "comboUserName", 1);
  EXPECT_EQ(box.Text(), "\xA0");
  harness.Pick(*form, "comboUserName", 0);
  EXPECT_EQ(box.Text(), "\x80");
  // A text set afterwards is the text set, not the item that was picked.
  box.SetText("\xA0");
  EXPECT_EQ(box.Text(), "\xA0");
}

TEST_F(Controls, FindItemExactIgnoresTheCaseOfAsciiLettersOnly) {
  TComboBox& box = form->ComboBox("comboCheckURL");
  // ア is 83 41: its second byte is the code of "A" but not a letter.
  for (const char* item : {"http://Example.org/cgi", "\x83\x41", "Tool"}) box.AddItem(item);
  struct Case {
    const char* text;
    int index;
  };
  // Folding single bytes would make 83 61 equal to 83 41 and wrongly find item 1, so the second
  // byte of a pair has to be left as it is. "Too" is only the start of "Tool", which is no match.
  const Case cases[] = {
      {"http://example.ORG/cgi", 0},
      {"\x83\x41", 1},
      {"\x83\x61", -1},
      {"TOOL", 2},
      {"Too", -1},
      {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(box.FindItemExact(c.text), c.index) << c.text;
}

TEST_F(Controls, AClickRunsItsHandlerAndAnErrorInItIsReportedWhileTheProgramGoesOn) {
  app.SetTitle(Cp932("Tolvane Version 1.2.0.12"));
  TButton& button = form->Button("cmdManualSet");
  int clicks = 0;
  button.OnClick = [&] {
    ++clicks;
    // Only the first click throws. The second one reaching the handler shows that the error went
    // no further than its box: two clicks, one box.
    if (clicks == 1) throw Exception(Cp932("書き込めません"));
  };
  // The first as the button reports a click of the mouse, the second as the program asks.
  harness.Press(*form, "cmdManualSet");
  button.Click();
  EXPECT_EQ(clicks, 2);
  const std::vector<AnsweredBox>& boxes = harness.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Tolvane Version 1.2.0.12");
  EXPECT_EQ(boxes[0].text, "書き込めません.");
  EXPECT_EQ(boxes[0].icon, BoxIcon::Stop);
}

TEST_F(Controls, ADisabledButtonOrMenuItemIgnoresClicks) {
  int clicks = 0;
  TButton& button = form->Button("cmdEnd");
  TMenuItem& help = form->MenuItem("menuMainHelpHelp");
  button.OnClick = [&] { ++clicks; };
  help.OnClick = [&] { ++clicks; };

  button.SetEnabled(false);
  help.SetEnabled(false);
  // Click() called by the program has to respect the setting as well. Both handlers share one
  // counter, so 0 here means that neither ran, and 2 at the end is one click from each.
  button.Click();
  help.Click();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button.Enabled());
  EXPECT_FALSE(harness.Usable(*form, "cmdEnd"));
  EXPECT_FALSE(help.Enabled());

  button.SetEnabled(true);
  help.SetEnabled(true);
  button.Click();
  help.Click();
  EXPECT_EQ(clicks, 2);
}

TEST_F(Controls, AControlInADisabledGroupIsUnusableButKeepsItsOwnSetting) {
  int clicks = 0;
  TButton& start = form->Button("cmdRunAuto");
  start.OnClick = [&] { ++clicks; };
  form->GroupBox("groupRunAuto").SetEnabled(false);
  start.Click();
  EXPECT_EQ(clicks, 0);
  // Enabled() tells the button's own setting, which is still true; Usable also takes in the group
  // around it.
  EXPECT_TRUE(start.Enabled());
  EXPECT_FALSE(harness.Usable(*form, "cmdRunAuto"));
  EXPECT_FALSE(form->GroupBox("groupRunAuto").Enabled());

  form->GroupBox("groupRunAuto").SetEnabled(true);
  EXPECT_TRUE(harness.Usable(*form, "cmdRunAuto"));
  start.SetEnabled(false);
  // The group is already enabled here, and enabling it once more must not override the button's
  // own false.
  form->GroupBox("groupRunAuto").SetEnabled(true);
  EXPECT_FALSE(harness.Usable(*form, "cmdRunAuto"));
}

}  // namespace
}  // namespace tolvane::test
