// The main window as built from its design: what a person sees and how the keyboard
// walks it.
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <functional>

#include "qt_test_support.h"
#include "resources/main_form_design.h"

namespace tolvane::qt::testing {
namespace {

// Each test gets its own application and form. The base class is constructed first, so app exists
// before form is built and outlives it; window refers into form and must stay declared after it.
class MainForm : public QtFixture {
 protected:
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  QMainWindow& window = dynamic_cast<QtForm&>(*form).Window();
};

// Tries the widget classes one by one, since each keeps its text under a different getter. A
// widget of another class gives "?".
QString ShownText(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText();
  if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
  return "?";
}

// The result is compared with the exact class name, so a subclass with a meta-object of its own
// would not match.
const char* WidgetClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label:
      return "QLabel";
    case ControlKind::ComboBox:
      return "QComboBox";
    case ControlKind::Button:
      return "QPushButton";
    case ControlKind::Edit:
      return "QLineEdit";
    case ControlKind::GroupBox:
      return "QGroupBox";
  }
  // Reached only by a value outside the cases above; no widget class has this name, so the
  // comparison fails.
  return "?";
}

// Labels and group boxes never take the keyboard focus; a control without a tab stop takes
// it only when clicked; the rest as their kind does where tab stops are the rule.
Qt::FocusPolicy FocusOf(const ControlDesign& control) {
  if (control.kind == ControlKind::Label || control.kind == ControlKind::GroupBox) {
    return Qt::NoFocus;
  }
  // Asked before the kind is looked at, so a combo box without a tab stop also takes focus by
  // click only.
  if (!control.tabStop) return Qt::ClickFocus;
  // WheelFocus is StrongFocus (Tab and click) plus the mouse wheel.
  return control.kind == ControlKind::ComboBox ? Qt::WheelFocus : Qt::StrongFocus;
}

// Text is written from the top of a control, on the side the design names.
Qt::Alignment AlignmentOf(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::Left:
      return Qt::AlignLeft | Qt::AlignTop;
    case TextAlignment::Right:
      return Qt::AlignRight | Qt::AlignTop;
    case TextAlignment::Center:
      return Qt::AlignHCenter | Qt::AlignTop;
  }
  return {};
}

// Design texts are code page 932 bytes and widgets hold Unicode, so both sides are brought to
// UTF-8 for comparison.
std::string Utf8Of(const AnsiString& cp932) { return rtl::Utf8FromCp932(cp932).value(); }

TEST_F(MainForm, EveryControlOfTheDesignIsAWidgetAtItsPlaceWithItsTextHintAndFocus) {
  const FormDesign& design = MainFormDesign();
  // Without a control the loop below would check nothing and still pass.
  ASSERT_FALSE(design.controls.empty());
  for (const ControlDesign& c : design.controls) {
    SCOPED_TRACE(c.name);
    QWidget* widget = Find(*form, c.name.c_str());
    ASSERT_NE(widget, nullptr);
    EXPECT_STREQ(widget->metaObject()->className(), WidgetClassOf(c.kind));
    // An empty parent name in the design stands for the client area, whose widget is named
    // "client". Positions count from the parent's corner, so a control in a group box is placed
    // relative to that box.
    EXPECT_EQ(widget->parentWidget()->objectName().toStdString(),
              c.parent.empty() ? "client" : c.parent);
    // A label that sizes itself keeps only the top left corner of its place.
    EXPECT_EQ(widget->pos(), QPoint(c.left, c.top));
    if (!c.autoSize) {
      EXPECT_EQ(widget->size(), QSize(c.width, c.height));
    }
    EXPECT_EQ(Utf8(ShownText(widget)), Utf8Of(c.text));
    EXPECT_EQ(Utf8(widget->toolTip()), Utf8Of(c.hint));
    EXPECT_EQ(widget->focusPolicy(), FocusOf(c));
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      EXPECT_EQ(edit->isReadOnly(), c.readOnly);
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      EXPECT_EQ(label->alignment(), AlignmentOf(c.alignment));
    }
    // QFontInfo tells which font was really matched, not which was requested, so a substituted
    // font shows here.
    const QFontInfo font(widget->font());
    EXPECT_EQ(font.family(), "IPAPGothic");
    EXPECT_EQ(font.pixelSize(), design.fontPixelHeight);
  }
}

TEST_F(MainForm, ALabelThatSizesItselfTakesTheSizeOfItsText) {
  auto* unit = Find<QLabel>(*form, "labelInterval2");
  EXPECT_EQ(unit->size(), unit->sizeHint());
  // The width is exactly the advance of the text, which leaves no room for a margin or indent.
  EXPECT_EQ(unit->width(), unit->fontMetrics().horizontalAdvance(unit->text()));
  // No events are processed between this call and the checks, so the label must have resized
  // itself by the time SetCaption returns.
  form->Label("labelInterval2").SetCaption(Cp932("分ごと"));
  EXPECT_EQ(unit->size(), unit->sizeHint());
  EXPECT_GT(unit->width(), 24);
}

TEST_F(MainForm, TheStatusBoxKeepsItsHeightAndWritesAtTheTop) {
  auto* status = Find<QLineEdit>(*form, "txtStatus");
  form->Edit("txtStatus").SetText("OK");
  EXPECT_EQ(status->height(), 81);
  // The mask keeps the vertical bits only; the horizontal alignment is left open.
  EXPECT_EQ(status->alignment() & Qt::AlignVertical_Mask, Qt::AlignTop);
}

TEST_F(MainForm, HasAFixedClientAreaBelowItsMenuBarAndNoMaximiseButton) {
  form->Show();
  QWidget* client = window.centralWidget();
  const QSize designed(MainFormDesign().clientWidth, MainFormDesign().clientHeight);
  EXPECT_EQ(client->size(), designed);
  EXPECT_EQ(client->y(), window.menuBar()->height());
  // Equal minimum and maximum sizes are what keeps the window from being resized.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  // The menu bar adds to the window's height instead of taking its space from the designed client
  // area.
  EXPECT_EQ(window.size(), designed + QSize(0, window.menuBar()->height()));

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
  // Halving an odd width or height rounds, so the two centres may lie one pixel apart.
  EXPECT_LE((window.geometry().center() - centre).manhattanLength(), 1);

  // Hiding and showing again must not centre the window a second time, or the user's placement
  // would be lost.
  window.move(10, 20);
  form->Hide();
  form->Show();
  EXPECT_EQ(window.pos(), QPoint(10, 20));
}

// The design name of the control holding the keyboard focus (an editable drop-down box
// gives it to its own edit box).
QString FocusedControl() {
  QWidget* focused = QApplication::focusWidget();
  if (focused == nullptr) return "(none)";
  // Reports the combo box in place of its inner edit box, as only the combo box has a design name.
  // A focused widget without a parent passes through, because qobject_cast accepts null.
  if (qobject_cast<QComboBox*>(focused->parentWidget())) focused = focused->parentWidget();
  return focused->objectName();
}

// sendEvent delivers the key before it returns, so the focus can be read straight afterwards. Some
// widget must hold the focus when this is called.
void PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(QApplication::focusWidget(), &press);
}

TEST_F(MainForm, OpensOnTheUserNameAndTabWalksTheDesignOrderSkippingReadOnlyBoxes) {
  form->Show();
  // QApplication names a focus widget only while one of its windows is active.
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  ASSERT_EQ(FocusedControl(), "comboUserName");

  // The eleven stops form a ring: the walk starts on comboUserName and the eleventh Tab returns
  // there.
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

  // The walk stands on comboUserName again, so going back meets the last stops of the ring in
  // reverse. Qt reports Shift+Tab as Key_Backtab.
  QStringList back;
  for (int i = 0; i < 3; ++i) {
    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    back << FocusedControl();
  }
  EXPECT_EQ(back, QStringList({"cmdDeleteCheckURL", "cmdAddCheckURL", "comboCheckURL"}));
}

}  // namespace
}  // namespace tolvane::qt::testing
