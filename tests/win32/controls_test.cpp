// Controls of a built window: texts in code page 932 both ways, refused input, the
// drop-down list, clicks and the timer.
#include "resources/main_form_design.h"
#include "win32_test_support.h"

namespace tolvane::win32::testing {
namespace {

// Works the controls of a built form from both sides: through the form's objects, which speak code
// page 932 bytes, and through window messages, as a user or Windows would. The two views can
// differ, since bytes that do not decode are shown as U+FFFD yet must come back unchanged until
// the text is edited. The same fixture style serves the timer, whose ticks arrive through the
// message loop, and the last test checks the text helpers behind the edit boxes directly.
class Controls : public Win32Fixture {
 protected:
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
};

// Types text into an edit field as a person would, one character message at a time.
void Type(HWND edit, const std::wstring& text) {
  // Sent, not posted, so each character has been accepted or refused before the next one. A
  // character beyond U+FFFF is two wchar_t and so two messages.
  for (const wchar_t c : text) SendMessageW(edit, WM_CHAR, c, 1);
}

HWND EditFieldOf(HWND control) {
  // A drop-down box keeps its text in an inner Edit window; a plain edit field has none and is
  // itself the answer.
  const HWND inner = FindWindowExW(control, nullptr, L"Edit", nullptr);
  return inner != nullptr ? inner : control;
}

struct RoundTrip {
  const char* bytes;
  const char* shown;  // UTF-8
};

// In 85 40 only the lead byte is replaced, and 40 still shows as "@". The undecodable bytes cannot
// be worked out from the text shown: 0x80, 0xFF and a lone 0x81 all show as the same U+FFFD.
const RoundTrip kRoundTrips[] = {
    {"\x83\x86\x81\x5b\x83\x55\x81\x5b\x96\xbc", "ユーザー名"},
    {"\x87\x40\xfb\xfc\x81\x60", "①髙～"},
    {"abc\x80", "abc\uFFFD"},
    {"\x85\x40", "\uFFFD@"},
    {"\x82\xa0\xff", "あ\uFFFD"},
    {"\x81", "\uFFFD"},
};

TEST_F(Controls, EveryTextShowsWhateverBytesAreSetAndGivesThemBackExactly) {
  for (const RoundTrip& c : kRoundTrips) {
    SCOPED_TRACE(c.shown);
    form->Edit("txtStatus").SetText(c.bytes);
    EXPECT_EQ(ShownText(Find(*form, "txtStatus")), c.shown);
    EXPECT_EQ(form->Edit("txtStatus").Text(), c.bytes);

    form->ComboBox("comboCheckURL").SetText(c.bytes);
    EXPECT_EQ(ShownText(Find(*form, "comboCheckURL")), c.shown);
    EXPECT_EQ(form->ComboBox("comboCheckURL").Text(), c.bytes);

    form->Label("labelLastUpdate").SetCaption(c.bytes);
    EXPECT_EQ(ShownText(Find(*form, "labelLastUpdate")), c.shown);
    EXPECT_EQ(form->Label("labelLastUpdate").Caption(), c.bytes);

    form->Button("cmdRunAuto").SetCaption(c.bytes);
    EXPECT_EQ(form->Button("cmdRunAuto").Caption(), c.bytes);

    form->SetCaption(c.bytes);
    EXPECT_EQ(ShownText(WindowOf(*form)), c.shown);
    EXPECT_EQ(form->Caption(), c.bytes);
  }
}

TEST_F(Controls, TypedTextIsReadInCodePage932AndUndecodableCharactersBecomeQuestionMarks) {
  const HWND interval = Find(*form, "txtInterval");
  // Emptied through Windows and not through SetText, so what is read next must come from the
  // window and not from bytes set earlier.
  SetWindowTextW(interval, L"");
  Type(interval, L"15分");
  EXPECT_EQ(form->Edit("txtInterval").Text(), "15" + Cp932("分"));

  // A box holding undecodable bytes can still be edited.
  form->Edit("txtInterval").SetText("ab\x80");
  // The box shows three characters, "ab" and U+FFFD, so 3 is the end of the text. Typing makes the
  // shown text the source, and the original 0x80 is lost: U+FFFD is read back as "?".
  SendMessageW(interval, EM_SETSEL, 3, 3);
  Type(interval, L"c");
  EXPECT_EQ(form->Edit("txtInterval").Text(), "ab?c");
}

TEST_F(Controls, EditableBoxesRefuseCharactersThatCodePage932CannotHold) {
  for (const char* name : {"comboCheckURL", "comboUserName", "txtInterval"}) {
    SCOPED_TRACE(name);
    const HWND control = Find(*form, name);
    const HWND edit = EditFieldOf(control);
    SetWindowTextW(edit, L"");
    // An emoji comes as two surrogate halves, each refused.
    Type(edit, L"a\U0001F600\u00e9\u2460\uff5eb");
    EXPECT_EQ(Utf8(WindowText(edit)), "a①～b");
    // The literal is split because "b" is a hexadecimal digit and would otherwise be read as part
    // of the escape \x60.
    const AnsiString expected =
        "a\x87\x40\x81\x60"
        "b";
    // The two kinds of box are reached by different accessors; an edit field is the one that is
    // its own inner window.
    EXPECT_EQ(edit == control ? form->Edit(name).Text() : form->ComboBox(name).Text(), expected);
  }
}

TEST_F(Controls, APasteThatBringsInWhatCodePage932CannotHoldIsUndoneWhole) {
  const HWND edit = Find(*form, "txtInterval");
  form->Edit("txtInterval").SetText("60");
  SendMessageW(edit, EM_SETSEL, 2, 2);
  // Inserts at the caret, as a paste does, with TRUE so that the edit control can undo it. 分 could
  // be held but é cannot, and the whole insertion goes, not just the é.
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"分\u00e9"));
  EXPECT_EQ(form->Edit("txtInterval").Text(), "60");
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // The caret is back behind "60", where it was before the paste.
  EXPECT_EQ(end, 2u);
}

TEST_F(Controls, TheListOfADropDownBoxKeepsItsBytesAndNeverChangesTheTextInTheBox) {
  TComboBox& box = form->ComboBox("comboUserName");
  const HWND combo = Find(*form, "comboUserName");
  EXPECT_TRUE(box.AddItem("alice"));
  EXPECT_EQ(box.Text(), "");
  box.SetText("bob");
  EXPECT_TRUE(box.AddItem("bob"));
  EXPECT_TRUE(box.AddItem("\x83\x41\x80"));
  EXPECT_EQ(box.Text(), "bob");
  ASSERT_EQ(box.ItemCount(), 3);
  EXPECT_EQ(box.Item(2), "\x83\x41\x80");

  // The entry deleted next is the one selected, the case in which the box could lose its text
  // along with the entry.
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  box.DeleteItem(1);
  EXPECT_EQ(ShownText(combo), "bob");
  EXPECT_EQ(box.ItemCount(), 2);
  // The object's own list and the list in the window must stay in step, since an index chosen in
  // one is looked up in the other.
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 2);

  // Picking an item from the list gives that item's bytes, even undecodable ones.
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(box.Text(), "\x83\x41\x80");

  EXPECT_THROW(box.Item(2), EAssertionFailed);
  EXPECT_THROW(box.DeleteItem(-1), EAssertionFailed);
}

TEST_F(Controls, AnItemPickedGivesItsOwnBytesWhereAnotherShowsTheSame) {
  TComboBox& box = form->ComboBox("comboUserName");
  const HWND combo = Find(*form, "comboUserName");
  // Both show as U+FFFD.
  box.AddItem("\x80");
  box.AddItem("\xA0");
  // CB_SETCURSEL does not notify the parent window, so the new choice has to be found when Text is
  // called. The shown text is no help, being the same for both entries; only the index tells them
  // apart.
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(box.Text(), "\xA0");
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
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
  // 83 61 is ヂ, only bit 0x20 away from ア, and must not match it. "Too" begins "Tool" but only a
  // whole entry counts.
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
    // Counted before the throw, so both clicks show in the total although the first one fails.
    if (clicks == 1) throw Exception(Cp932("書き込めません"));
  };
  // The first as the button reports a click of the mouse, the second as the program asks.
  const HWND handle = Find(*form, "cmdManualSet");
  // The low word names the control and the high word the event, as a button tells its parent of a
  // click.
  SendMessageW(WindowOf(*form), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(handle), BN_CLICKED),
               reinterpret_cast<LPARAM>(handle));
  button.Click();
  EXPECT_EQ(clicks, 2);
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
  button.Click();
  help.Click();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button.Enabled());
  EXPECT_FALSE(IsWindowEnabled(Find(*form, "cmdEnd")));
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
  // The button's own setting is still on, but Click must take the disabled group into account too.
  start.Click();
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(start.Enabled());
  EXPECT_FALSE(IsWindowEnabled(Find(*form, "cmdRunAuto")));
  EXPECT_FALSE(form->GroupBox("groupRunAuto").Enabled());

  form->GroupBox("groupRunAuto").SetEnabled(true);
  EXPECT_TRUE(IsWindowEnabled(Find(*form, "cmdRunAuto")));
  start.SetEnabled(false);
  // Enabling the group must not turn on a button that was switched off by itself.
  form->GroupBox("groupRunAuto").SetEnabled(true);
  EXPECT_FALSE(IsWindowEnabled(Find(*form, "cmdRunAuto")));
}

class Timer : public Win32Fixture {
 protected:
  // As a member of the derived fixture the timer is destroyed before the application that made it.
  std::unique_ptr<TTimer> timer = app.CreateTimer();
};

TEST_F(Timer, TicksThroughTheApplicationAndKeepsTickingAfterAnErrorInItsHandler) {
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  app.ShowMainForm = false;
  timer->SetEnabled(false);
  timer->SetInterval(5);
  EXPECT_EQ(timer->Interval(), 5);
  int ticks = 0;
  timer->OnTimer = [&] {
    // The first tick fails; only a second one stops the timer and ends the loop, so Run returning
    // shows that ticking went on.
    if (++ticks == 1) throw Exception("tick");
    timer->SetEnabled(false);
    app.Terminate();
  };
  timer->SetEnabled(true);
  EXPECT_TRUE(timer->Enabled());
  LoopGuard guard(app);
  EXPECT_EQ(app.Run(*form), 0);
  EXPECT_EQ(ticks, 2);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "tick.");
}

TEST_F(Timer, ATickOfAPeriodThatHasEndedIsIgnored) {
  timer->SetInterval(1);
  int ticks = 0;
  timer->OnTimer = [&] { ++ticks; };
  // The tick is due by now, but the timer was switched off first; switched on again it
  // starts a fresh period, far from over.
  Sleep(50);
  timer->SetEnabled(false);
  timer->SetInterval(60000);
  timer->SetEnabled(true);
  // A tick left over from the 1 ms period would be delivered here. The new period is a minute
  // long, so any count above zero comes from the old one.
  DispatchPending();
  EXPECT_EQ(ticks, 0);
}

TEST(ShownText, CharactersCodePage932CannotHoldAreRefusedButReplacementsPass) {
  struct Case {
    const wchar_t* text;
    bool holds;
  };
  // U+FFFD passes although code page 932 lacks it, because the boxes show it for bad bytes and
  // must remain editable. A lone surrogate is refused, which is why typing an emoji fails at each
  // half.
  const Case cases[] = {
      {L"ユーザー名", true}, {L"\u2460\u9ad9\uff5e", true}, {L"ab\uFFFDc", true},
      {L"caf\u00e9", false}, {L"\U0001F600", false},        {L"\xD800", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HoldsInCp932(c.text), c.holds) << Utf8(c.text);
  EXPECT_EQ(AnsiFromShown(L"a\uFFFDb"), "a?b");
}

}  // namespace
}  // namespace tolvane::win32::testing
