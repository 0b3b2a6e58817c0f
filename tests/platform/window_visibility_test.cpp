// Minimising and restoring the application on either backend: the events run once per
// change, whoever asks, and a minimised program stays reachable: it leaves the taskbar
// only where its icon in a notification area can bring it back.
#include <gtest/gtest.h>

#include "resources/main_form_design.h"
#include "tests/platform/backend_harness.h"
#include "tests/platform/tray_record.h"

namespace tolvane::test {
namespace {

// The icon's record as the program fills it.
TNotifyIconData IconOf(TApplication& app, TForm& form) {
  TNotifyIconData data;
  data.hWnd = &form;
  data.uID = kTrayIconId;
  data.uFlags = kNifMessage | kNifIcon;
  data.uCallbackMessage = kTrayNotify;
  data.hIcon = app.Icon();
  return data;
}

class WindowVisibility : public ::testing::Test {
 protected:
  WindowVisibility() {
    app.OnMinimize = [this] { ++minimised; };
    app.OnRestore = [this] { ++restored; };
  }

  BackendHarness harness;
  TApplication& app = harness.App();
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  int minimised = 0;
  int restored = 0;
};

TEST_F(WindowVisibility, MinimiseRunsItsEventOnceAndRestoreOnlyWhenMinimised) {
  form->Show();
  app.Restore();
  EXPECT_EQ(restored, 0);

  app.Minimize();
  EXPECT_EQ(minimised, 1);
  EXPECT_TRUE(harness.Minimized(*form));
  app.Minimize();
  EXPECT_EQ(minimised, 1);

  app.Restore();
  EXPECT_EQ(restored, 1);
  EXPECT_TRUE(form->Visible());
  EXPECT_FALSE(harness.Minimized(*form));
  app.Restore();
  EXPECT_EQ(restored, 1);
  EXPECT_EQ(minimised, 1);
}

// The window's handler hides the taskbar entry as it runs: a backend that placed the window
// first would show it on the taskbar for a moment.
TEST_F(WindowVisibility, OnMinimizeRunsWithTheWindowGoneAndTheWindowIsPlacedAfterIt) {
  harness.SetNotificationArea(true);
  ASSERT_TRUE(app.ShellNotifyIcon(NotifyIconMessage::Add, IconOf(app, *form)));
  std::vector<bool> visibleInHandler;
  app.OnMinimize = [this, &visibleInHandler] {
    visibleInHandler.push_back(form->Visible());
    app.ShowApplicationWindow(false);
  };
  form->Show();
  app.Minimize();
  EXPECT_EQ(visibleInHandler, std::vector<bool>{false});
  EXPECT_FALSE(form->Visible());
}

TEST_F(WindowVisibility, TheWindowsOwnMinimiseAndRestoreTakeTheSameWay) {
  form->Show();
  harness.MinimiseByTheWindow(*form);
  EXPECT_EQ(minimised, 1);
  app.Minimize();
  EXPECT_EQ(minimised, 1);

  harness.RestoreByTheWindow(*form);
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
  for (const HidingCase& c : kHiding) {
    SCOPED_TRACE(c.name);
    BackendHarness harness;
    TApplication& app = harness.App();
    harness.SetNotificationArea(c.notificationArea);
    std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
    ASSERT_TRUE(app.ShellNotifyIcon(NotifyIconMessage::Add, IconOf(app, *form)));
    app.OnMinimize = [&app] { app.ShowApplicationWindow(false); };
    if (c.shownBefore) {
      form->Show();
    } else {
      app.ShowMainForm = false;
      app.ShowApplicationWindow(false);
    }

    app.Minimize();
    EXPECT_EQ(form->Visible(), c.visibleWhileMinimised);
    if (c.visibleWhileMinimised) {
      EXPECT_TRUE(harness.Minimized(*form));
    } else if (kQtBackend) {
      // Hidden, a Qt window must carry no minimised state: it would map iconic when it
      // comes back.
      EXPECT_FALSE(harness.Minimized(*form));
    }

    app.Restore();
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(harness.Minimized(*form));
  }
}

TEST_F(WindowVisibility, ShowingTheApplicationWindowBringsBackTheMinimisedEntry) {
  harness.SetNotificationArea(true);
  ASSERT_TRUE(app.ShellNotifyIcon(NotifyIconMessage::Add, IconOf(app, *form)));
  app.OnMinimize = [this] {
    ++minimised;
    app.ShowApplicationWindow(false);
  };
  form->Show();
  app.Minimize();
  ASSERT_FALSE(form->Visible());
  app.ShowApplicationWindow(true);
  EXPECT_TRUE(form->Visible());
  EXPECT_TRUE(harness.Minimized(*form));
  EXPECT_EQ(restored, 0);
}

TEST_F(WindowVisibility, BringingTheFormToTheFrontShowsIt) {
  form->BringToFront();
  EXPECT_TRUE(form->Visible());
}

TEST(StartMinimised, AStartAskedMinimisedMinimisesAsTheLoopStartsUnlessTheFormIsNotToBeShown) {
  for (const bool showMainForm : {true, false}) {
    SCOPED_TRACE(showMainForm);
    BackendHarness harness(BackendHarness::StartedMinimised{{"/I5", "/Nalice"}});
    TApplication& app = harness.App();
    EXPECT_EQ(app.Params(), (std::vector<AnsiString>{"/I5", "/Nalice"}));
    std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
    app.ShowMainForm = showMainForm;
    int minimised = 0;
    app.OnMinimize = [&] { ++minimised; };
    bool visible = true;
    harness.Later([&] {
      visible = form->Visible() && !harness.Minimized(*form);
      app.Terminate();
    });
    BackendHarness::LoopGuard guard(harness);
    EXPECT_EQ(app.Run(*form), 0);
    EXPECT_EQ(minimised, showMainForm ? 1 : 0);
    EXPECT_FALSE(visible);
  }
}

}  // namespace
}  // namespace tolvane::test
