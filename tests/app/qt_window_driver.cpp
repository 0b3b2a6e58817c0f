// The window tests' driver on Qt: the widgets found by their design names, the icon as the
// form's QSystemTrayIcon, clicks on it as the tray's activations.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>

#include "platform/qt/qt_application.h"
#include "platform/qt/qt_form.h"
#include "tests/app/qt_box_icon.h"
#include "tests/app/window_driver.h"
#include "tests/support/offscreen_by_default.h"

namespace tolvane::test {

// Holds what needs Qt's types. The window is borrowed from the form and stays null until Attach.
struct WindowDriver::Backend {
  Backend(AnsiString exeName, std::vector<AnsiString> params, std::vector<std::string> unholdable)
      : app(std::move(exeName), std::move(params), std::move(unholdable)) {}

  // Finds a child by object name and type. A missing one fails the test but still returns null, as
  // a function with a result cannot use the fatal ASSERT macros; callers therefore check the
  // pointer before they use it.
  template <typename W>
  W* Widget(const char* name) {
    W* widget = window != nullptr ? window->findChild<W*>(name) : nullptr;
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  // Null for several icons as well as for none, so a form that made a second icon does not pass
  // for one with a single icon. Needs an attached window.
  QSystemTrayIcon* Icon() {
    const auto icons = window->findChildren<QSystemTrayIcon*>();
    return icons.size() == 1 ? icons[0] : nullptr;
  }

  OffscreenByDefault offscreen;  // before the application, which starts Qt
  qt::QtApplication app;
  QMainWindow* window = nullptr;
};

// Information and question icons both end up as Other.
BoxIcon NeutralIcon(QMessageBox::Icon icon) {
  switch (icon) {
    case QMessageBox::Critical:
      return BoxIcon::Stop;
    case QMessageBox::Warning:
      return BoxIcon::Warning;
    case QMessageBox::NoIcon:
      return BoxIcon::None;
    default:
      return BoxIcon::Other;
  }
}

namespace {

// The double click leaves the switch and returns below it, which gives every path a result without
// a default label; compilers can then warn when a new kind of click is not handled.
QSystemTrayIcon::ActivationReason ReasonOf(TrayClick click) {
  switch (click) {
    case TrayClick::Click:
      return QSystemTrayIcon::Trigger;
    case TrayClick::RightClick:
      return QSystemTrayIcon::Context;
    case TrayClick::MiddleClick:
      return QSystemTrayIcon::MiddleClick;
    case TrayClick::DoubleClick:
      break;
  }
  return QSystemTrayIcon::DoubleClick;
}

}  // namespace

WindowDriver::WindowDriver(AnsiString exeName, std::vector<AnsiString> params,
                           std::vector<std::string> unholdable)
    : backend_(
          std::make_unique<Backend>(std::move(exeName), std::move(params), std::move(unholdable))) {
  // Boxes are recorded in the order they come. The callback keeps this driver's address, so the
  // driver must not move while the application can show a box.
  backend_->app.SetBoxAnswerer([this](const qt::ShownBox& box) {
    boxes_.push_back({box.caption, box.text, NeutralIcon(box.icon), box.buttonCount});
  });
  // From here on the desktop is the same on each machine: no notification area, no page opens, a
  // viewer is found. Tests change these one by one through the setters.
  SetNotificationArea(false);
  backend_->app.Desktop().openUrl = [](const QUrl&, const std::function<void()>&) { return false; };
  SetViewerFound(true);
}

// Defined here because unique_ptr needs the complete Backend to delete it.
WindowDriver::~WindowDriver() = default;

TApplication& WindowDriver::App() { return backend_->app; }

void WindowDriver::SetNotificationArea(bool present) {
  backend_->app.Desktop().hasNotificationArea = [present] { return present; };
  backend_->app.Desktop().reportsActivationOnly = [] { return false; };
}

void WindowDriver::RecordOpenedPages(std::vector<OpenedPage>& opened) {
  backend_->app.Desktop().openUrl = [&opened](const QUrl& url, std::function<void()> foundNothing) {
    opened.push_back(
        {url.toLocalFile().toStdString(), url.fragment().toStdString(), std::move(foundNothing)});
    return true;
  };
}

void WindowDriver::SetViewerFound(bool found) {
  backend_->app.Desktop().hasViewer = [found] { return found; };
}

void WindowDriver::AnswerYesNo(bool yes) { backend_->app.SetYesNoAnswer(yes); }

// The session manager's request for the data and a termination signal come the same way.
bool WindowDriver::EndSession() {
  backend_->app.EndSession(true);
  return true;
}

// A second application object under the same executable name. Its boxes join this driver's list,
// so it must not show any after the driver is gone.
std::unique_ptr<TApplication> WindowDriver::AnotherStart(std::vector<AnsiString> params) {
  auto app = std::make_unique<qt::QtApplication>(backend_->app.ExeName(), std::move(params));
  app->SetBoxAnswerer([this](const qt::ShownBox& box) {
    boxes_.push_back({box.caption, box.text, NeutralIcon(box.icon), box.buttonCount});
  });
  return app;
}

// Must come before any call that looks at the window, since several of them use the pointer
// unchecked. A form of another backend makes the cast throw.
void WindowDriver::Attach(TForm& form) {
  backend_->window = &dynamic_cast<qt::QtForm&>(form).Window();
}

void WindowDriver::Type(const char* name, const std::string& utf8) {
  const QString text = QString::fromStdString(utf8);
  // Looked up directly and not through Widget, which would fail the test for each plain edit box.
  // Only when the name fits neither type does the second lookup report it.
  if (auto* combo = backend_->window->findChild<QComboBox*>(name)) {
    combo->setEditText(text);
  } else if (auto* edit = backend_->Widget<QLineEdit>(name)) {
    edit->setText(text);
  }
}

std::string WindowDriver::TextOf(const char* name) {
  if (auto* combo = backend_->window->findChild<QComboBox*>(name)) {
    return combo->currentText().toStdString();
  }
  auto* edit = backend_->Widget<QLineEdit>(name);
  return edit != nullptr ? edit->text().toStdString() : "";
}

std::string WindowDriver::Caption(const char* name) {
  if (auto* label = backend_->window->findChild<QLabel*>(name)) return label->text().toStdString();
  auto* button = backend_->Widget<QPushButton>(name);
  return button != nullptr ? button->text().toStdString() : "";
}

std::vector<std::string> WindowDriver::ItemsOf(const char* comboName) {
  std::vector<std::string> items;
  if (auto* box = backend_->Widget<QComboBox>(comboName)) {
    for (int i = 0; i < box->count(); ++i) items.push_back(box->itemText(i).toStdString());
  }
  return items;
}

// Qt counts a widget as disabled when one of its parents is, so locking a group shows on the
// controls inside it. A missing widget fails the test and reads as disabled.
bool WindowDriver::IsEnabled(const char* name) {
  auto* widget = backend_->Widget<QWidget>(name);
  return widget != nullptr && widget->isEnabled();
}

void WindowDriver::Click(const char* buttonName) {
  // Runs the handlers before it returns, and does nothing on a disabled button, just as a user's
  // click would.
  if (auto* button = backend_->Widget<QPushButton>(buttonName)) button->click();
}

void WindowDriver::TriggerMenu(const char* menuName) {
  if (auto* action = backend_->Widget<QAction>(menuName)) action->trigger();
}

bool WindowDriver::MenuEnabled(const char* menuName) {
  auto* action = backend_->Widget<QAction>(menuName);
  return action != nullptr && action->isEnabled();
}

bool WindowDriver::WindowVisible() { return backend_->window->isVisible(); }
bool WindowDriver::WindowMinimized() { return backend_->window->isMinimized(); }
std::string WindowDriver::WindowTitle() { return backend_->window->windowTitle().toStdString(); }

std::optional<TrayIconView> WindowDriver::TrayIcon() {
  QSystemTrayIcon* icon = backend_->Icon();
  if (icon == nullptr) return std::nullopt;
  // The warning icon is recognised by its cache key, which copies of one QIcon share, so no pixels
  // are compared. Without a warning icon the answer is false.
  const auto* warning = dynamic_cast<const qt::QtIcon*>(backend_->app.WarningIcon());
  return TrayIconView{icon->isVisible(), icon->toolTip().toStdString(), !icon->icon().isNull(),
                      warning != nullptr && icon->icon().cacheKey() == warning->Icon().cacheKey()};
}

void WindowDriver::ClickTrayIcon(TrayClick click) {
  QSystemTrayIcon* icon = backend_->Icon();
  ASSERT_NE(icon, nullptr);
  // Emits the signal that the tray would send, so no real notification area is needed.
  emit icon->activated(ReasonOf(click));
}

// The action waits for the event loop and so never runs inside this call; a test can queue it
// first and have it run while a later click waits.
void WindowDriver::Later(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

void WindowDriver::LimitItems(const char* comboName, int count) {
  // A full combo box ignores further insertions, which makes an add fail on demand.
  if (auto* box = backend_->Widget<QComboBox>(comboName)) box->setMaxCount(count);
}

std::string ShownPath(const std::filesystem::path& path) { return path.string(); }

}  // namespace tolvane::test
