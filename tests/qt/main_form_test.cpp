// The main window as built from its design: what a person sees and how the keyboard
// walks it.
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <functional>

#include "qt_test_support.h"
#include "resources/main_form_design.h"

namespace tolvane::qt::testing {
namespace {

// The window reference is bound after the form is built and is valid as long as the form. The cast
// to a reference throws if the form is not a QtForm.
class MainForm : public QtFixture {
 protected:
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  QMainWindow& window = dynamic_cast<QtForm&>(*form).Window();
};

// One expected row per control. The place is relative to the parent widget, and readOnly is
// compared just for edit boxes, so it has no effect in the other rows.
struct ControlCase {
  const char* name;
  const char* className;
  const char* parent;
  QRect place;
  const char* text;  // UTF-8
  const char* toolTip;
  Qt::FocusPolicy focus;
  bool readOnly;
};

// Finds the text by trying the widget classes in turn. None of the five derives from another, so
// the order does not matter. A widget of another kind gives "?", which matches no row of the table
// and so fails the comparison.
QString ShownText(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText();
  if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
  return "?";
}

// Strong focus accepts Tab and click, and wheel focus adds the mouse wheel. Click focus leaves out
// Tab, which is how the two read-only boxes drop out of the keyboard walk.
constexpr auto kTab = Qt::StrongFocus;
constexpr auto kCombo = Qt::WheelFocus;
constexpr auto kClick = Qt::ClickFocus;
constexpr auto kNone = Qt::NoFocus;

// Controls in the group count from its corner: txtInterval at 72, 24 inside the group at 24, 120
// lies at 96, 144 in the client area. labelInterval2 is absent because its size follows its text,
// and it has its own test.
const ControlCase kControls[] = {
    {"labelCheckURL", "QLabel", "client", {16, 16, 65, 17}, "CheckURL", "", kNone, false},
    {"comboCheckURL", "QComboBox", "client", {88, 16, 345, 20}, "", "", kCombo, false},
    {"cmdAddCheckURL",
     "QPushButton",
     "client",
     {440, 16, 41, 17},
     "追加",
     "CheckURLをデータに追加します",
     kTab,
     false},
    {"cmdDeleteCheckURL",
     "QPushButton",
     "client",
     {488, 16, 41, 17},
     "削除",
     "CheckURLをデータから削除します",
     kTab,
     false},
    {"labelUserName", "QLabel", "client", {16, 48, 65, 17}, "ユーザー名", "", kNone, false},
    {"comboUserName",
     "QComboBox",
     "client",
     {88, 48, 177, 20},
     "",
     "ユーザー名を指定します",
     kCombo,
     false},
    {"cmdAddUserName",
     "QPushButton",
     "client",
     {272, 48, 41, 17},
     "追加",
     "ユーザー名をデータに追加します",
     kTab,
     false},
    {"cmdDeleteUserName",
     "QPushButton",
     "client",
     {320, 48, 41, 17},
     "削除",
     "ユーザー名をデータから削除します",
     kTab,
     false},
    {"cmdManualSet",
     "QPushButton",
     "client",
     {88, 80, 73, 25},
     "手動Set",
     "設定された条件で IPアドレスの登録を行います",
     kTab,
     false},
    {"cmdManualGet",
     "QPushButton",
     "client",
     {168, 80, 73, 25},
     "手動Get",
     "設定された条件で IPアドレスの取得を行います",
     kTab,
     false},
    {"labelIPAddress", "QLabel", "client", {264, 88, 73, 17}, "IP Address", "", kNone, false},
    {"txtIPAddress",
     "QLineEdit",
     "client",
     {344, 88, 169, 20},
     "",
     "取得した IPアドレスの表示を行います",
     kClick,
     true},
    {"labelStatus", "QLabel", "client", {288, 128, 49, 17}, "Status", "", kNone, false},
    {"txtStatus",
     "QLineEdit",
     "client",
     {344, 128, 289, 81},
     "",
     "CGIの実行結果が表示されます",
     kClick,
     true},
    {"cmdEnd",
     "QPushButton",
     "client",
     {560, 0, 73, 25},
     "終了",
     "プログラムを終了します",
     kTab,
     false},
    {"groupRunAuto", "QGroupBox", "client", {24, 120, 257, 89}, "自動処理", "", kNone, false},
    {"labelInterval1", "QLabel", "groupRunAuto", {16, 24, 49, 17}, "間隔", "", kNone, false},
    {"txtInterval",
     "QLineEdit",
     "groupRunAuto",
     {72, 24, 57, 20},
     "60",
     "自動的に登録する間隔を指定します",
     kTab,
     false},
    {"cmdRunAuto",
     "QPushButton",
     "groupRunAuto",
     {160, 24, 57, 17},
     "開始",
     "自動実行を開始します",
     kTab,
     false},
    {"labelLastUpdate",
     "QLabel",
     "groupRunAuto",
     {8, 56, 241, 12},
     "最終更新 0000年00月00日 00時00分00秒",
     "自動処理時の最終更新時刻を表示します",
     kNone,
     false},
};

TEST_F(MainForm, EveryControlIsAWidgetAtItsPlaceWithItsTextHintAndFocus) {
  for (const ControlCase& c : kControls) {
    SCOPED_TRACE(c.name);
    QWidget* widget = Find(*form, c.name);
    // Stops the test if the control was not found, since the checks below use the pointer.
    ASSERT_NE(widget, nullptr);
    EXPECT_STREQ(widget->metaObject()->className(), c.className);
    EXPECT_EQ(widget->parentWidget()->objectName(), c.parent);
    EXPECT_EQ(widget->geometry(), c.place);
    EXPECT_EQ(Utf8(ShownText(widget)), c.text);
    EXPECT_EQ(Utf8(widget->toolTip()), c.toolTip);
    EXPECT_EQ(widget->focusPolicy(), c.focus);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      EXPECT_EQ(edit->isReadOnly(), c.readOnly);
    }
    // QFontInfo describes the font really used, not the one asked for, so this fails where the
    // system lacks the font and substitutes another.
    const QFontInfo font(widget->font());
    EXPECT_EQ(font.family(), "IPAPGothic");
    EXPECT_EQ(font.pixelSize(), 12);
  }
}

TEST_F(MainForm, LabelsAlignAsDesignedAndTheUnitLabelTakesTheSizeOfItsText) {
  EXPECT_EQ(Find<QLabel>(*form, "labelCheckURL")->alignment(), Qt::AlignRight | Qt::AlignTop);
  EXPECT_EQ(Find<QLabel>(*form, "labelLastUpdate")->alignment(), Qt::AlignHCenter | Qt::AlignTop);

  auto* unit = Find<QLabel>(*form, "labelInterval2");
  EXPECT_EQ(unit->pos(), QPoint(136, 24));
  EXPECT_EQ(unit->size(), unit->sizeHint());
  // The width is exactly the advance of the text, so the label has no margin or indent that would
  // push the caption away from its designed position.
  EXPECT_EQ(unit->width(), unit->fontMetrics().horizontalAdvance(unit->text()));
  form->Label("labelInterval2").SetCaption(Cp932("分ごと"));
  EXPECT_EQ(unit->size(), unit->sizeHint());
  // Setting a caption must resize the label again. Three characters in a 12-pixel font need more
  // than 24 pixels, the width of two full-width ones, so a label still sized for a shorter text
  // fails.
  EXPECT_GT(unit->width(), 24);
}

TEST_F(MainForm, TheStatusBoxKeepsItsHeightAndWritesAtTheTop) {
  auto* status = Find<QLineEdit>(*form, "txtStatus");
  form->Edit("txtStatus").SetText("OK");
  EXPECT_EQ(status->height(), 81);
  // A QLineEdit centres its text vertically by default, which would show in a box 81 pixels high.
  // The mask leaves the horizontal alignment out of the comparison.
  EXPECT_EQ(status->alignment() & Qt::AlignVertical_Mask, Qt::AlignTop);
}

TEST_F(MainForm, HasAFixedClientAreaBelowItsMenuBarAndNoMaximiseButton) {
  // The window is shown first so that its layout has run; before that the menu bar's height and
  // the client area's position are not settled.
  form->Show();
  QWidget* client = window.centralWidget();
  EXPECT_EQ(client->size(), QSize(640, 221));
  EXPECT_EQ(client->y(), window.menuBar()->height());
  // Equal minimum and maximum sizes are what stop a person from resizing the window. The menu
  // bar's height is added on top of the 221 pixels, so the client area loses nothing to it.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_EQ(window.size(), QSize(640, 221 + window.menuBar()->height()));

  const Qt::WindowFlags flags = window.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowTitleHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
}

TEST_F(MainForm, IsCentredOnTheScreenWhenFirstShownAndStaysWhereMovedAfterwards) {
  form->Show();
  const QPoint centre = window.screen()->availableGeometry().center();
  // A centre is rounded to whole pixels for both rectangles, so the two may differ by one in one
  // direction.
  EXPECT_LE((window.geometry().center() - centre).manhattanLength(), 1);

  // Centring belongs to the first showing alone. If it were repeated, hiding and showing the form
  // would throw away the position set here.
  window.move(10, 20);
  form->Hide();
  form->Show();
  EXPECT_EQ(window.pos(), QPoint(10, 20));
}

TEST_F(MainForm, ShowsTheDesignCaptionAndTheHelpMenuWithAccessKeys) {
  EXPECT_EQ(Utf8(window.windowTitle()), "Tolvane");
  const auto topLevel = window.menuBar()->actions();
  ASSERT_EQ(topLevel.size(), 1);
  // Qt takes the letter after "&" as the access key, so the text compared here still holds the
  // marker that is not drawn on screen.
  EXPECT_EQ(Utf8(topLevel[0]->text()), "ヘルプ(&H)");
  ASSERT_NE(topLevel[0]->menu(), nullptr);
  const auto items = topLevel[0]->menu()->actions();
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(Utf8(items[0]->text()), "トピックの検索(&H)");
  EXPECT_EQ(items[0]->objectName(), "menuMainHelpHelp");
}

// The design name of the control holding the keyboard focus (an editable drop-down box
// gives it to its own edit box).
QString FocusedControl() {
  QWidget* focused = QApplication::focusWidget();
  if (focused == nullptr) return "(none)";
  // Without this step the walk would report the inner edit box instead of the drop-down box. A
  // focused widget without a parent is no problem, since the cast of null gives null.
  if (qobject_cast<QComboBox*>(focused->parentWidget())) focused = focused->parentWidget();
  return focused->objectName();
}

void PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // The key goes directly to the widget holding the focus, so there must be one. Moving on Tab is
  // then done by Qt's own handling of the key.
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(QApplication::focusWidget(), &press);
}

TEST_F(MainForm, OpensOnTheUserNameAndTabWalksTheDesignOrderSkippingReadOnlyBoxes) {
  form->Show();
  window.activateWindow();
  // Qt reports a focus widget just for the active window, so without activation FocusedControl
  // would return "(none)".
  QApplication::setActiveWindow(&window);
  ASSERT_EQ(FocusedControl(), "comboUserName");

  // Eleven stops make one full round: the walk starts on comboUserName and must come back to it.
  // The group's two controls come between cmdManualGet and cmdEnd, and the wrap from
  // cmdDeleteCheckURL closes the circle.
  const QStringList forward = {
      "cmdAddUserName", "cmdDeleteUserName", "cmdManualSet", "cmdManualGet",
      "txtInterval",    "cmdRunAuto",        "cmdEnd",       "comboCheckURL",
      "cmdAddCheckURL", "cmdDeleteCheckURL", "comboUserName"};
  QStringList walked;
  for (int i = 0; i < forward.size(); ++i) {
    PressKey(Qt::Key_Tab);
    walked << FocusedControl();
  }
  EXPECT_EQ(walked, forward);

  QStringList back;
  // The forward round ended where it began, so three steps back retrace its last stops in reverse.
  for (int i = 0; i < 3; ++i) {
    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    back << FocusedControl();
  }
  EXPECT_EQ(back, QStringList({"cmdDeleteCheckURL", "cmdAddCheckURL", "comboCheckURL"}));
}

TEST_F(MainForm, AskingForAControlTheDesignLacksOrOfAnotherKindIsAnAssertionFailure) {
  // The lookups cover names of another kind, a name the design lacks, and controls and menu items
  // asked for as each other. The kind must match as well as the name, so a caller does not get an
  // object of the wrong type.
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
  // A top-level menu can be looked up as a menu item too, just like the entry inside it.
  EXPECT_NO_THROW(form->MenuItem("menuMainHelp"));
  EXPECT_NO_THROW(form->GroupBox("groupRunAuto"));
}

}  // namespace
}  // namespace tolvane::qt::testing
