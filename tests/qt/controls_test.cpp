// Controls of a built window: texts in code page 932 both ways, refused input, the
// drop-down list, clicks and the timer.
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "qt_test_support.h"
#include "resources/main_form_design.h"

namespace tolvane::qt::testing {
namespace {

class Controls : public QtFixture {
 protected:
  // The base class is built before this member, so app is ready when the form is created from it.
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
};

// Types text into a box as a person would, one key at a time.
void Type(QLineEdit* edit, const QString& text) {
  // Going by code points keeps a character such as 😀 whole; in UTF-16 it is two units and would
  // arrive as two broken key presses. The key code is 0 because the text of the event is what gets
  // inserted, and sending straight to the box makes focus unnecessary.
  for (const char32_t c : text.toUcs4()) {
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUcs4(&c, 1));
    QApplication::sendEvent(edit, &key);
  }
}

// One text as code page 932 bytes and as a person sees it. The second cannot always be turned back
// into the first, as several bad bytes share U+FFFD.
struct RoundTrip {
  const char* bytes;
  const char* shown;  // UTF-8
};

// A bad lead byte takes just itself: in 85 40 the pair is no character, so 85 shows as U+FFFD and
// 40 is read again as "@". A lead byte with nothing after it, such as 81 alone, also shows as one
// U+FFFD.
const RoundTrip kRoundTrips[] = {
    {"\x83\x86\x81\x5b\x83\x55\x81\x5b\x96\xbc", "ユーザー名"},
    {"\x87\x40\xfb\xfc\x81\x60", "①髙～"},
    {"abc\x80", "abc\uFFFD"},
    {"\x85\x40", "\uFFFD@"},
    {"\x82\xa0\xff", "あ\uFFFD"},
    {"\x81", "\uFFFD"},
};

TEST_F(Controls, EveryTextShowsWhateverBytesAreSetAndGivesThemBackExactly) {
  QLineEdit* status = Find<QLineEdit>(*form, "txtStatus");
  QComboBox* combo = Find<QComboBox>(*form, "comboCheckURL");
  QLabel* label = Find<QLabel>(*form, "labelLastUpdate");
  for (const RoundTrip& c : kRoundTrips) {
    SCOPED_TRACE(c.shown);
    form->Edit("txtStatus").SetText(c.bytes);
    EXPECT_EQ(Utf8(status->text()), c.shown);
    EXPECT_EQ(form->Edit("txtStatus").Text(), c.bytes);

    form->ComboBox("comboCheckURL").SetText(c.bytes);
    EXPECT_EQ(Utf8(combo->currentText()), c.shown);
    EXPECT_EQ(form->ComboBox("comboCheckURL").Text(), c.bytes);

    form->Label("labelLastUpdate").SetCaption(c.bytes);
    EXPECT_EQ(Utf8(label->text()), c.shown);
    EXPECT_EQ(form->Label("labelLastUpdate").Caption(), c.bytes);

    form->Button("cmdRunAuto").SetCaption(c.bytes);
    EXPECT_EQ(form->Button("cmdRunAuto").Caption(), c.bytes);

    form->SetCaption(c.bytes);
    EXPECT_EQ(form->Caption(), c.bytes);
  }
}

TEST_F(Controls, TypedTextIsReadInCodePage932AndUndecodableCharactersBecomeQuestionMarks) {
  QLineEdit* interval = Find<QLineEdit>(*form, "txtInterval");
  interval->clear();
  Type(interval, "15分");
  EXPECT_EQ(form->Edit("txtInterval").Text(), "15" + Cp932("分"));

  // A box holding undecodable bytes can still be edited.
  form->Edit("txtInterval").SetText("ab\x80");
  interval->end(false);
  Type(interval, "c");
  EXPECT_EQ(form->Edit("txtInterval").Text(), "ab?c");
}

TEST_F(Controls, EditableBoxesRefuseCharactersThatCodePage932CannotHold) {
  for (const char* name : {"comboCheckURL", "comboUserName", "txtInterval"}) {
    SCOPED_TRACE(name);
    QWidget* widget = Find(*form, name);
    auto* combo = qobject_cast<QComboBox*>(widget);
    // Keys for an editable drop-down box go to its inner edit box. The cast to QComboBox yields
    // null for a plain edit box, which is then used directly.
    QLineEdit* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(widget);
    edit->clear();
    // Of the six characters typed, 😀 and é have no code in code page 932 and are dropped one by
    // one, while the characters around them are still accepted.
    Type(edit, "a😀é①〜b");
    // 〜 (U+301C) is held: the code page writes it as 81 60.
    EXPECT_EQ(Utf8(edit->text()), "a①〜b");
    // The expected bytes are split into two literals because "b" is a hexadecimal digit and would
    // otherwise be taken as part of the escape \x60.
    EXPECT_EQ(combo ? form->ComboBox(name).Text() : form->Edit(name).Text(),
              "a\x87\x40\x81\x60"
              "b");
  }
}

TEST_F(Controls, TheListOfADropDownBoxKeepsItsBytesAndNeverChangesTheTextInTheBox) {
  TComboBox& box = form->ComboBox("comboUserName");
  QComboBox* combo = Find<QComboBox>(*form, "comboUserName");
  // QComboBox makes the first item added to an empty list the current one, which would put "alice"
  // in the box. The text must stay empty all the same.
  EXPECT_TRUE(box.AddItem("alice"));
  EXPECT_EQ(box.Text(), "");
  box.SetText("bob");
  EXPECT_TRUE(box.AddItem("bob"));
  EXPECT_TRUE(box.AddItem("\x83\x41\x80"));
  EXPECT_EQ(box.Text(), "bob");
  ASSERT_EQ(box.ItemCount(), 3);
  EXPECT_EQ(box.Item(2), "\x83\x41\x80");

  // Index 1 is "bob". Deleting the current item must leave its text in the box, and the
  // undecodable item moves down from index 2 to 1, where it is picked next.
  combo->setCurrentIndex(1);
  box.DeleteItem(1);
  EXPECT_EQ(Utf8(combo->currentText()), "bob");
  EXPECT_EQ(box.ItemCount(), 2);

  // Picking an item from the list gives that item's bytes, even undecodable ones.
  combo->setCurrentIndex(1);
  EXPECT_EQ(box.Text(), "\x83\x41\x80");

  // Two items are left, so valid indexes are 0 and 1. Index 2, one past the end, and -1 are both
  // refused with an assertion failure.
  EXPECT_THROW(box.Item(2), EAssertionFailed);
  EXPECT_THROW(box.DeleteItem(-1), EAssertionFailed);
}

TEST_F(Controls, AnItemPickedGivesItsOwnBytesWhereAnotherShowsTheSame) {
  TComboBox& box = form->ComboBox("comboUserName");
  QComboBox* combo = Find<QComboBox>(*form, "comboUserName");
  // Both show as U+FFFD.
  box.AddItem("\x80");
  box.AddItem("\xA0");
  // The shown text is the same for both items, so the bytes have to be found by the picked index
  // and not by searching for the text.
  combo->setCurrentIndex(1);
  EXPECT_EQ(box.Text(), "\xA0");
  combo->setCurrentIndex(0);
  EXPECT_EQ(box.Text(), "\x80");
  // A text set afterwards is the text set, not the item that was picked.
  box.SetText("\xA0");
  // Item 0 was picked last and looks the same as the new text, so the box shows no change. The
  // bytes of the pick must still give way to those just set.
  EXPECT_EQ(box.Text(), "\xA0");
}

TEST(ShownText, ALargeTextWithBadBytesShowsEveryGoodCharacter) {
  const AnsiString good = Cp932("更新されました") + "<p>\r\n";
  AnsiString bytes;
  std::string shown;
  // One round adds 20 bytes: seven two-byte characters, five ASCII characters and one bad byte.
  // That makes 800,000 bytes with 40,000 bad ones, so a cost that grows with both would be felt
  // here.
  for (int i = 0; i < 40000; ++i) {
    bytes += good + "\x80";
    shown += "更新されました<p>\r\n\uFFFD";
  }
  // A lead byte at the very end starts no character.
  bytes += "\x82";
  shown += "\uFFFD";
  EXPECT_EQ(ShownFromAnsi(bytes).toStdString(), shown);
}

TEST_F(Controls, FindItemExactIgnoresTheCaseOfAsciiLettersOnly) {
  TComboBox& box = form->ComboBox("comboCheckURL");
  // ア is 83 41: its second byte is the code of "A" but not a letter.
  for (const char* item : {"http://Example.org/cgi", "\x83\x41", "Tool"}) box.AddItem(item);
  struct Case {
    const char* text;
    int index;
  };
  // Folding case byte by byte would turn 83 61 into 83 41 and wrongly find item 1, so second bytes
  // must be left alone. "Too" shows that a prefix is no match, and -1 means not found.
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
  // The count is raised before the throw, so the failed first click is counted too. Click does not
  // pass the exception on to its caller; it ends up in an error box under the application title.
  button.OnClick = [&] {
    ++clicks;
    if (clicks == 1) throw Exception(Cp932("書き込めません"));
  };
  button.Click();
  button.Click();
  EXPECT_EQ(clicks, 2);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Tolvane Version 1.2.0.12");
  EXPECT_EQ(boxes[0].text, "書き込めません.");
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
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
  EXPECT_FALSE(help.Enabled());

  button.SetEnabled(true);
  help.SetEnabled(true);
  button.Click();
  help.Click();
  // Both handlers share the counter. Two, not four, shows that the clicks made while disabled were
  // discarded and not kept for later.
  EXPECT_EQ(clicks, 2);
}

TEST_F(Controls, AControlInADisabledGroupIsUnusableButKeepsItsOwnSetting) {
  int clicks = 0;
  TButton& start = form->Button("cmdRunAuto");
  start.OnClick = [&] { ++clicks; };
  form->GroupBox("groupRunAuto").SetEnabled(false);
  start.Click();
  EXPECT_EQ(clicks, 0);
  // Qt reports a widget inside a disabled parent as disabled, so Enabled must answer from the
  // button's own setting. That keeps apart what was set on the button and what its group imposes.
  EXPECT_TRUE(start.Enabled());
  EXPECT_FALSE(form->GroupBox("groupRunAuto").Enabled());
}

TEST(QtTimer, TicksThroughTheApplicationAndKeepsTickingAfterAnErrorInItsHandler) {
  OffscreenByDefault offscreen;
  QtApplication app("/opt/tolvane/tolvane", {});
  std::vector<ShownBox> boxes;
  app.SetBoxAnswerer([&](const ShownBox& box) { boxes.push_back(box); });
  std::unique_ptr<TTimer> timer = app.CreateTimer();
  timer->SetEnabled(false);
  timer->SetInterval(5);
  EXPECT_EQ(timer->Interval(), 5);

  QEventLoop loop;
  int ticks = 0;
  // The first tick throws before it can switch the timer off, so a second tick comes only if the
  // timer survives the error. That one stops the timer and quits the loop with 0.
  timer->OnTimer = [&] {
    if (++ticks == 1) throw Exception("tick");
    timer->SetEnabled(false);
    loop.quit();
  };
  QTimer guard;
  guard.setSingleShot(true);
  // If the second tick never comes, the loop ends after ten seconds with 1, and the check of exec
  // fails instead of hanging.
  QObject::connect(&guard, &QTimer::timeout, &loop, [&] { loop.exit(1); });
  guard.start(10000);
  timer->SetEnabled(true);
  EXPECT_TRUE(timer->Enabled());
  EXPECT_EQ(loop.exec(), 0);
  EXPECT_EQ(ticks, 2);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "tick.");
}

}  // namespace
}  // namespace tolvane::qt::testing
