// Controls of a built window on Qt: typed text in code page 932 and refused input, and a
// large text shown. What every backend does is in tests/platform.
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "platform/qt/qt_text.h"
#include "qt_test_support.h"
#include "resources/main_form_design.h"

namespace tolvane::qt::testing {
namespace {

class Controls : public QtFixture {
 protected:
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
};

// Types text into a box as a person would, one key at a time.
void Type(QLineEdit* edit, const QString& text) {
  for (const char32_t c : text.toUcs4()) {
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUcs4(&c, 1));
    QApplication::sendEvent(edit, &key);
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

// A long reply shows from its start, however far the box was scrolled before.
TEST_F(Controls, ATextThatTheProgramPutsInShowsFromItsStart) {
  QLineEdit* status = Find<QLineEdit>(*form, "txtStatus");
  status->end(false);
  form->Edit("txtStatus")
      .SetText("IPv4: OK alice = 203.0.113.7 (IPv4) at 2026-12-18T02:41:57Z" +
               std::string(200, ' ') + "| IPv6: OK");
  EXPECT_EQ(status->cursorPosition(), 0);
}

TEST_F(Controls, EditableBoxesRefuseCharactersThatCodePage932CannotHold) {
  for (const char* name : {"comboCheckURL", "comboUserName", "txtInterval"}) {
    SCOPED_TRACE(name);
    QWidget* widget = Find(*form, name);
    auto* combo = qobject_cast<QComboBox*>(widget);
    QLineEdit* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(widget);
    edit->clear();
    Type(edit, "a😀é①〜b");
    // 〜 (U+301C) is held: the code page writes it as 81 60.
    EXPECT_EQ(Utf8(edit->text()), "a①〜b");
    EXPECT_EQ(combo ? form->ComboBox(name).Text() : form->Edit(name).Text(),
              "a\x87\x40\x81\x60"
              "b");
  }
}

TEST(ShownText, ALargeTextWithBadBytesShowsEveryGoodCharacter) {
  const AnsiString good = Cp932("更新されました") + "<p>\r\n";
  AnsiString bytes;
  std::string shown;
  for (int i = 0; i < 40000; ++i) {
    bytes += good + "\x80";
    shown += "更新されました<p>\r\n\uFFFD";
  }
  // A lead byte at the very end starts no character.
  bytes += "\x82";
  shown += "\uFFFD";
  EXPECT_EQ(ShownFromAnsi(bytes).toStdString(), shown);
}

}  // namespace
}  // namespace tolvane::qt::testing
