// The contract tests' harness on Qt: boxes through the application's answerer, later
// actions as zero timers, the interface thread reached by a queued call.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>

#include "platform/qt/qt_application.h"
#include "platform/qt/qt_form.h"
#include "tests/app/qt_box_icon.h"
#include "tests/platform/backend_harness.h"
#include "tests/platform/gate.h"
#include "tests/support/offscreen_by_default.h"

namespace tolvane::test {
namespace {

// Counts the calls of WakeLoop and passes each on to the real one, without which a running loop
// would not end. The count also rises when no loop runs, so a test can close a window and read the
// result directly.
class CountingApplication : public qt::QtApplication {
 public:
  using QtApplication::QtApplication;
  int terminations = 0;

 protected:
  // Each request to end the loop wakes it once.
  void WakeLoop() override {
    ++terminations;
    QtApplication::WakeLoop();
  }
};

// The cast is to a reference, so a form that is not a Qt one throws std::bad_cast here instead of
// giving a null window.
QMainWindow& WindowOf(TForm& form) { return dynamic_cast<qt::QtForm&>(form).Window(); }

// The form's one icon, once icons removed are gone.
QSystemTrayIcon* TrayIconOf(TForm& form) {
  // An icon given to deleteLater stays a child of the window until its deferred delete is handled.
  // With no loop running, that happens only here; otherwise a removed icon beside its successor
  // would count as two.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const auto icons = WindowOf(form).findChildren<QSystemTrayIcon*>();
  // No icon and more than one both give null, so a duplicate shows as a missing icon.
  return icons.size() == 1 ? icons[0] : nullptr;
}

// Finds the child by its object name. A missing control is recorded as a failure but the test goes
// on, so callers must cope with null; qobject_cast gives null for null.
QWidget* Control(TForm& form, const char* name) {
  auto* control = WindowOf(form).findChild<QWidget*>(name);
  EXPECT_NE(control, nullptr) << name;
  return control;
}

}  // namespace

const char kExecutableName[] = "tolvane";

struct BackendHarness::Backend {
  Backend(AnsiString exeName, std::vector<AnsiString> params)
      : app(std::move(exeName), std::move(params)) {}

  OffscreenByDefault offscreen;  // before the application, which starts Qt
  CountingApplication app;
};

// The header only declares this type, which keeps Qt out of it.
struct BackendHarness::LoopGuard::Timer {
  QTimer timer;
};

// Each public constructor ends in the private one that takes a Backend, where the box answerer is
// installed.
BackendHarness::BackendHarness() : BackendHarness("/opt/tolvane/tolvane") {}

// -iconic among the parameters, as an X program is told; the application takes it out.
BackendHarness::BackendHarness(StartedMinimised start)
    : BackendHarness(std::make_unique<Backend>("/opt/tolvane/tolvane", [&start] {
        std::vector<AnsiString> params = std::move(start.params);
        // Goes in after the first parameter if there is one: {"a", "b"} becomes {"a", "-iconic",
        // "b"}. An empty list has no place 1, so there it goes in at 0 and is the only entry.
        params.insert(params.begin() + (params.empty() ? 0 : 1), "-iconic");
        return params;
      }())) {}

BackendHarness::BackendHarness(AnsiString exeName)
    : BackendHarness(std::make_unique<Backend>(std::move(exeName), std::vector<AnsiString>{})) {}

BackendHarness::BackendHarness(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
  // The answerer holds this, so the harness must stay at one address; its copying is deleted. The
  // values follow the order of AnsweredBox's fields.
  backend_->app.SetBoxAnswerer([this](const qt::ShownBox& box) {
    boxes_.push_back(
        {box.caption, box.text, NeutralIcon(box.icon), box.buttonCount, box.modal, box.buttons});
  });
}

// Defined here, where Backend is complete, as unique_ptr needs that to delete it.
BackendHarness::~BackendHarness() = default;

TApplication& BackendHarness::App() { return backend_->app; }
int BackendHarness::Terminations() const { return backend_->app.terminations; }

void BackendHarness::Later(std::function<void()> action) {
  // A zero timer fires only when events are next processed, never inside this call.
  QTimer::singleShot(0, std::move(action));
}

bool BackendHarness::HandledOnTheInterfaceThread() {
  // Shared: when the call comes too late, the gate must still be there.
  const auto handled = std::make_shared<Gate>();
  // Queued to the thread the application object lives in, even if the caller is on that thread.
  // The caller then blocks in WaitOpen, so calling this from the interface thread would leave
  // nobody to open the gate.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [handled] { handled->Open(); }, Qt::QueuedConnection);
  return handled->WaitOpen();
}

void BackendHarness::SetViewer(std::function<bool(const OpenedPage&)> viewer, bool viewerFound) {
  backend_->app.Desktop().openUrl = [viewer = std::move(viewer)](
                                        const QUrl& url, std::function<void()> foundNothing) {
    return viewer(
        {url.toLocalFile().toStdString(), url.fragment().toStdString(), std::move(foundNothing)});
  };
  // Answers only whether a viewer exists; openUrl goes on calling the viewer whatever this says.
  backend_->app.Desktop().hasViewer = [viewerFound] { return viewerFound; };
}

void BackendHarness::AnswerYesNo(bool yes) { backend_->app.SetYesNoAnswer(yes); }

void BackendHarness::SetNotificationArea(bool present) {
  backend_->app.Desktop().hasNotificationArea = [present] { return present; };
}

std::optional<std::string> BackendHarness::TrayTip(TForm& form) {
  QSystemTrayIcon* icon = TrayIconOf(form);
  // An icon that exists but is hidden counts as not shown, so its tip is not reported.
  if (icon == nullptr || !icon->isVisible()) return std::nullopt;
  return icon->toolTip().toStdString();
}

int BackendHarness::TrayIconCount() {
  // As in TrayIconOf, icons already removed must be gone before the count.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  int count = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    for (QSystemTrayIcon* icon : window->findChildren<QSystemTrayIcon*>()) {
      if (icon->isVisible()) ++count;
    }
  }
  return count;
}

void BackendHarness::DoubleClickTrayIcon(TForm& form) {
  QSystemTrayIcon* icon = TrayIconOf(form);
  ASSERT_NE(icon, nullptr);
  // Emits the signal Qt gives for a real double click, so the program's own connection runs before
  // this returns.
  emit icon->activated(QSystemTrayIcon::DoubleClick);
}

void BackendHarness::MinimiseByTheWindow(TForm& form) {
  WindowOf(form).setWindowState(Qt::WindowMinimized);
}
void BackendHarness::RestoreByTheWindow(TForm& form) {
  // Clears the whole window state, so a window that was maximised before comes back at its normal
  // size.
  WindowOf(form).setWindowState(Qt::WindowNoState);
}

std::string BackendHarness::Shown(TForm& form, const char* name) {
  QWidget* control = Control(form, name);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text().toStdString();
  if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText().toStdString();
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text().toStdString();
  // Reached by a missing control and by any kind not handled above.
  return "";
}

int BackendHarness::ShownItemCount(TForm& form, const char* comboName) {
  auto* combo = qobject_cast<QComboBox*>(Control(form, comboName));
  // -1 keeps a missing or wrong control apart from an empty list, which gives 0.
  return combo != nullptr ? combo->count() : -1;
}

void BackendHarness::Pick(TForm& form, const char* comboName, int index) {
  if (auto* combo = qobject_cast<QComboBox*>(Control(form, comboName))) {
    // Qt reports a changed index only if it differs from the current one; picking the same entry
    // again is silent.
    combo->setCurrentIndex(index);
  }
}

bool BackendHarness::Usable(TForm& form, const char* name) {
  QWidget* control = Control(form, name);
  // isEnabled is also false while a parent is disabled.
  return control != nullptr && control->isEnabled();
}

void BackendHarness::Press(TForm& form, const char* buttonName) {
  // click() does nothing on a disabled button, as with a real mouse.
  if (auto* button = qobject_cast<QPushButton*>(Control(form, buttonName))) button->click();
}

std::vector<BackendHarness::ShownMenu> BackendHarness::MenuBar(TForm& form) {
  std::vector<ShownMenu> bar;
  for (QAction* menu : WindowOf(form).menuBar()->actions()) {
    ShownMenu shown{menu->text().toStdString(), {}};
    // An entry without a menu of its own is kept, with no items. Separators are actions too and
    // appear as items with empty text.
    if (menu->menu() != nullptr) {
      for (QAction* item : menu->menu()->actions())
        shown.items.push_back(item->text().toStdString());
    }
    bar.push_back(std::move(shown));
  }
  return bar;
}

void BackendHarness::Choose(TForm& form, int menu, int item) {
  // Places count from 0 and include separators, matching what MenuBar lists; both must exist, as
  // at() does not accept others.
  QMenu* shown = WindowOf(form).menuBar()->actions().at(menu)->menu();
  ASSERT_NE(shown, nullptr);
  shown->actions().at(item)->trigger();
}

std::string BackendHarness::ShownTitle(TForm& form) {
  return WindowOf(form).windowTitle().toStdString();
}

bool BackendHarness::Enabled(TForm& form) { return WindowOf(form).isEnabled(); }
bool BackendHarness::Minimized(TForm& form) { return WindowOf(form).isMinimized(); }
bool BackendHarness::StillThere(TForm& form) {
  // Looks at the attribute, not at the window's life: without WA_DeleteOnClose, closing a window
  // only hides it.
  return !WindowOf(form).testAttribute(Qt::WA_DeleteOnClose);
}

BackendHarness::LoopGuard::LoopGuard(BackendHarness&) : timer_(std::make_unique<Timer>()) {
  timer_->timer.setSingleShot(true);
  // The exit code 1 is what fails the test, as the tests expect Run to return 0. exit is static
  // and reaches the running application, so the harness argument is not needed.
  QObject::connect(&timer_->timer, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  timer_->timer.start(10000);
}

// Destroying the timer stops it, so a guard whose test ended in time does nothing later.
BackendHarness::LoopGuard::~LoopGuard() = default;

}  // namespace tolvane::test
