// The design's controls, font, menus and tab order as Qt widgets at their places.
#include "platform/qt/qt_form_builder.h"

#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <set>
#include <vector>

#include "platform/qt/qt_combo_box.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_font_family.h"
#include "platform/qt/qt_text.h"
#include "text/exceptions.h"

namespace tolvane::qt {

namespace {

constexpr char kUnit[] = "platform/qt/qt_form_builder";

// Each result is top-aligned, because a QLabel left to itself centres its text vertically. Left
// leaves the switch for the last return, which also serves as the fallback.
Qt::Alignment AlignmentOf(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::Right:
      return Qt::AlignRight | Qt::AlignTop;
    case TextAlignment::Center:
      return Qt::AlignHCenter | Qt::AlignTop;
    case TextAlignment::Left:
      break;
  }
  return Qt::AlignLeft | Qt::AlignTop;
}

// The design's fonts are Windows fonts; where the machine lacks one, a free counterpart
// shows it.
QFont FontOf(const FormDesign& design) {
  QFont font(ShownFontFamily(ShownFromAnsi(design.fontName)));
  // A height in pixels keeps the text in step with the controls' pixel positions, whatever the
  // screen's DPI; a point size would grow with it.
  font.setPixelSize(design.fontPixelHeight);
  return font;
}

// A control and the widget that shows it.
struct Built {
  // The control is owned here, while the widget belongs to its Qt parent. The control keeps a bare
  // pointer to the widget, so it must not be used once the widget is gone.
  std::unique_ptr<TControl> control;
  QWidget* widget;
};

Built BuildLabel(const ControlDesign& design, QWidget* parent) {
  auto* label = new QLabel(parent);
  // Without this QLabel guesses the format, and a caption that looks like markup would be rendered
  // as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(AlignmentOf(design.alignment));
  label->setGeometry(design.left, design.top, design.width, design.height);
  auto control = std::make_unique<QtLabel>(label, design.autoSize);
  // Comes after the geometry: an autoSize label then keeps its left and top but trades the
  // design's width and height for those of its text.
  control->SetCaption(design.text);
  return {std::move(control), label};
}

Built BuildComboBox(const ControlDesign& design, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  // Must precede the validator, which a combo box hands to its line edit and ignores while it has
  // none.
  combo->setEditable(true);
  // Otherwise pressing Enter would add the typed text to the list.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setValidator(new Cp932Validator(combo));
  combo->setGeometry(design.left, design.top, design.width, design.height);
  auto control = std::make_unique<QtComboBox>(combo);
  control->SetText(design.text);
  return {std::move(control), combo};
}

Built BuildEdit(const ControlDesign& design, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setReadOnly(design.readOnly);
  // An edit box writes its line at the top, however tall the box is.
  edit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // setValidator takes no ownership; the edit as parent deletes the validator.
  edit->setValidator(new Cp932Validator(edit));
  edit->setGeometry(design.left, design.top, design.width, design.height);
  auto control = std::make_unique<QtEdit>(edit);
  control->SetText(design.text);
  return {std::move(control), edit};
}

Built BuildButton(TApplication& application, const ControlDesign& design, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setGeometry(design.left, design.top, design.width, design.height);
  auto control = std::make_unique<QtButton>(application, button);
  control->SetCaption(design.text);
  return {std::move(control), button};
}

Built BuildGroupBox(const ControlDesign& design, QWidget* parent) {
  auto* group = new QGroupBox(ShownFromAnsi(design.text), parent);
  group->setGeometry(design.left, design.top, design.width, design.height);
  return {std::make_unique<QtGroupBox>(group), group};
}

Built BuildControl(TApplication& application, const ControlDesign& design, QWidget* parent) {
  switch (design.kind) {
    case ControlKind::Label:
      return BuildLabel(design, parent);
    case ControlKind::ComboBox:
      return BuildComboBox(design, parent);
    case ControlKind::Edit:
      return BuildEdit(design, parent);
    case ControlKind::Button:
      return BuildButton(application, design, parent);
    case ControlKind::GroupBox:
      return BuildGroupBox(design, parent);
  }
  Assert(false, kUnit, __LINE__);
  return {};
}

// One pass in design order, so a parent must be listed before the controls inside it; otherwise
// at() throws std::out_of_range. A control's left and top count from its parent's corner: one at
// 10 in a group box at 100 shows at 110 in the client area.
void BuildControls(TApplication& application, const FormDesign& design, QWidget* client,
                   ControlsByName& controls) {
  std::map<AnsiString, QWidget*> widgets;
  for (const ControlDesign& control : design.controls) {
    QWidget* parent = control.parent.empty() ? client : widgets.at(control.parent);
    Built built = BuildControl(application, control, parent);
    QWidget* widget = built.widget;
    controls[control.name] = std::move(built.control);
    widget->setObjectName(QString::fromStdString(control.name));
    if (!control.hint.empty()) widget->setToolTip(ShownFromAnsi(control.hint));
    // Without a tab stop a control still takes the focus when clicked.
    if (!control.tabStop && widget->focusPolicy() != Qt::NoFocus) {
      widget->setFocusPolicy(Qt::ClickFocus);
    }
    widgets[control.name] = widget;
  }
  std::vector<QWidget*> tabOrder;
  for (const AnsiString& name : design.tabOrder) tabOrder.push_back(widgets.at(name));
  // Qt chains tab stops in pairs, which must be linked front to back: A, B, C gives A-B, then B-C.
  // With fewer than two names the loop does nothing.
  for (size_t i = 1; i < tabOrder.size(); ++i) QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
  // The window opens with the focus on the first control of the tab order.
  if (!tabOrder.empty()) tabOrder.front()->setFocus();
}

// Like controls, a menu must follow its parent in the design. An entry that has items becomes a
// QMenu and is represented by its menuAction, any other a plain QAction, so both end up as a
// QtMenuItem on an action.
void BuildMenus(TApplication& application, const FormDesign& design, QMenuBar* bar,
                ControlsByName& controls) {
  const std::set<AnsiString> parents = MenusWithItems(design);
  std::map<AnsiString, QMenu*> menus;
  for (const MenuDesign& menu : design.menus) {
    const QString caption = ShownFromAnsi(menu.caption);
    // Menu bar and submenu meet as QWidget, whose addAction serves both.
    QWidget* container = menu.parent.empty() ? bar : static_cast<QWidget*>(menus.at(menu.parent));
    QAction* action = nullptr;
    if (parents.count(menu.name) != 0) {
      auto* submenu = new QMenu(caption, container);
      submenu->setObjectName(QString::fromStdString(menu.name));
      container->addAction(submenu->menuAction());
      menus[menu.name] = submenu;
      action = submenu->menuAction();
    } else {
      action = new QAction(caption, container);
      container->addAction(action);
    }
    action->setObjectName(QString::fromStdString(menu.name));
    controls[menu.name] = std::make_unique<QtMenuItem>(application, action);
  }
}

}  // namespace

ControlsByName BuildForm(TApplication& application, const FormDesign& design, QMainWindow& window) {
  // CustomizeWindowHint drops the default decorations, so only those named here remain, and the
  // maximize button is absent.
  window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                        Qt::WindowCloseButtonHint);
  // Set before any control is built: children inherit the font, and autoSize labels measure their
  // captions with it.
  window.setFont(FontOf(design));
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  window.setPalette(palette);

  auto* client = new QWidget(&window);
  client->setObjectName("client");
  client->setFixedSize(design.clientWidth, design.clientHeight);
  window.setCentralWidget(client);
  // Holds the window to its size hint, so the user cannot resize it. A 400 by 300 client under a
  // menu bar 24 high gives 400 by 324.
  window.layout()->setSizeConstraint(QLayout::SetFixedSize);

  ControlsByName controls;
  BuildControls(application, design, client, controls);
  // Menu items go into the same map as the controls, so a name shared by both would replace the
  // control.
  BuildMenus(application, design, window.menuBar(), controls);
  return controls;
}

}  // namespace tolvane::qt
