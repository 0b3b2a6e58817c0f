// Minimising and restoring the application: the events run once per change, whoever asks,
// and a minimised program stays reachable where no notification area could bring it back.
#include <QMainWindow>
#include <QTimer>

#include "qt_test_support.h"
#include "resources/main_form_design.h"

namespace tolvane::qt::testing {
namespace {

class WindowVisibility : public QtFixture {
 protected:
  WindowVisibility() {
    app.OnMinimize = [this] { ++minimised; };
    app.OnRestore = [this] { ++restored; };
  }

  // What the program does on minimising: leave only the notification-area icon.
  void HideOnMinimise() {
    app.OnMinimize = [this] {
      ++minimised;
      app.ShowApplicationWindow(false);
    };
  }

  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  QMainWindow& window = dynamic_cast<QtForm&>(*form).Window();
  int minimised = 0;
  int restored = 0;
};

TEST_F(WindowVisibility, MinimiseRunsItsEventOnceAndRestoreOnlyWhenMinimised) {
  form->Show();
  app.Restore();
  EXPECT_EQ(restored, 0);

  app.Minimize();
  EXPECT_EQ(minimised, 1);
  EXPECT_TRUE(window.isMinimized());
  app.Minimize();
  EXPECT_EQ(minimised, 1);

  app.Restore();
  EXPECT_EQ(restored, 1);
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isMinimized());
  app.Restore();
  EXPECT_EQ(restored, 1);
  EXPECT_EQ(minimised, 1);
}

TEST_F(WindowVisibility, TheWindowsOwnMinimiseAndRestoreTakeTheSameWay) {
  form->Show();
  window.setWindowState(Qt::WindowMinimized);
  EXPECT_EQ(minimised, 1);
  app.Minimize();
  EXPECT_EQ(minimised, 1);

  window.setWindowState(Qt::WindowNoState);
  EXPECT_EQ(restored, 1);
  app.Restore();
  EXPECT_EQ(restored, 1);
}

struct HidingCase {
  const char* name;
  bool shownBefore;  // false: the unattended start, which never showed the window
  bool notificationArea;
  bool visibleWhileMinimised;
};

const HidingCase kHiding[] = {
    {"shown, with a notification area", true, true, false},
    {"shown, without one", true, false, true},
    {"never shown, with a notification area", false, true, false},
    {"never shown, without one", false, false, true},
};

TEST(ApplicationWindow, HiddenWhileMinimisedOnlyWhereTheIconCanBringItBack) {
  OffscreenByDefault offscreen;
  for (const HidingCase& c : kHiding) {
    SCOPED_TRACE(c.name);
    QtApplication app("/opt/tolvane/tolvane", {});
    app.Desktop().hasNotificationArea = [&c] { return c.notificationArea; };
    std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
    QMainWindow& window = dynamic_cast<QtForm&>(*form).Window();
    app.OnMinimize = [&app] { app.ShowApplicationWindow(false); };
    if (c.shownBefore) {
      form->Show();
    } else {
      app.ShowMainForm = false;
      app.ShowApplicationWindow(false);
    }

    app.Minimize();
    EXPECT_EQ(window.isVisible(), c.visibleWhileMinimised);
    // Hidden, it carries no minimised state that could map it iconic when it comes back.
    EXPECT_EQ(window.isMinimized(), c.visibleWhileMinimised);

    app.Restore();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
  }
}

TEST_F(WindowVisibility, ShowingTheApplicationWindowBringsBackTheMinimisedEntry) {
  app.Desktop().hasNotificationArea = [] { return true; };
  HideOnMinimise();
  form->Show();
  app.Minimize();
  ASSERT_FALSE(window.isVisible());
  app.ShowApplicationWindow(true);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.isMinimized());
  EXPECT_EQ(restored, 0);
}

TEST_F(WindowVisibility, BringingTheFormToTheFrontShowsIt) {
  form->BringToFront();
  EXPECT_TRUE(form->Visible());
}

// What the message loop has done by the time it runs.
struct LoopStart {
  int minimised = 0;
  bool visible = false;
};

LoopStart StartOf(QtApplication& app, TForm& form) {
  LoopStart start;
  app.OnMinimize = [&start] { ++start.minimised; };
  QTimer::singleShot(0, [&] {
    start.visible = form.Visible() && !dynamic_cast<QtForm&>(form).Window().isMinimized();
    app.Terminate();
  });
  LoopGuard guard;
  EXPECT_EQ(app.Run(form), 0);
  return start;
}

TEST(StartMinimised, IconicMinimisesAsTheLoopStartsUnlessTheFormIsNotToBeShown) {
  OffscreenByDefault offscreen;
  for (const bool showMainForm : {true, false}) {
    SCOPED_TRACE(showMainForm);
    QtApplication app("/opt/tolvane/tolvane", {"/I5", "-iconic", "/Nalice"});
    EXPECT_EQ(app.Params(), (std::vector<AnsiString>{"/I5", "/Nalice"}));
    std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
    app.ShowMainForm = showMainForm;
    const LoopStart start = StartOf(app, *form);
    EXPECT_EQ(start.minimised, showMainForm ? 1 : 0);
    EXPECT_FALSE(start.visible);
  }
}

}  // namespace
}  // namespace tolvane::qt::testing
