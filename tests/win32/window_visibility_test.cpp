// Minimising and restoring the application: the events run once per change, whoever asks,
// and a minimised program leaves the taskbar only where its icon can bring it back.
#include "resources/main_form_design.h"
#include "win32_test_support.h"

namespace tolvane::win32::testing {
namespace {

TNotifyIconData IconOf(TApplication& app, TForm& form) {
  TNotifyIconData data;
  data.hWnd = &form;
  data.uID = 1;
  data.uFlags = kNifMessage | kNifIcon;
  data.uCallbackMessage = 0x8064;
  data.hIcon = app.Icon();
  return data;
}

class WindowVisibility : public Win32Fixture {
 protected:
  WindowVisibility() {
    app.OnMinimize = [this] { ++minimised; };
    app.OnRestore = [this] { ++restored; };
  }

  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  HWND window = WindowOf(*form);
  int minimised = 0;
  int restored = 0;
};

TEST_F(WindowVisibility, MinimiseRunsItsEventOnceAndRestoreOnlyWhenMinimised) {
  form->Show();
  app.Restore();
  EXPECT_EQ(restored, 0);

  app.Minimize();
  EXPECT_EQ(minimised, 1);
  EXPECT_TRUE(IsIconic(window));
  app.Minimize();
  EXPECT_EQ(minimised, 1);

  app.Restore();
  EXPECT_EQ(restored, 1);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_FALSE(IsIconic(window));
  app.Restore();
  EXPECT_EQ(restored, 1);
  EXPECT_EQ(minimised, 1);
}

TEST_F(WindowVisibility, TheMinimiseBoxAndTheTaskbarsRestoreTakeTheSameWay) {
  form->Show();
  SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_EQ(minimised, 1);
  app.Minimize();
  EXPECT_EQ(minimised, 1);

  SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(restored, 1);
  app.Restore();
  EXPECT_EQ(restored, 1);
}

struct HidingCase {
  const char* name;
  bool shownBefore;  // false: the unattended start, which never showed the window
  bool iconShown;
  bool visibleWhileMinimised;
};

const HidingCase kHiding[] = {
    {"shown, with its icon", true, true, false},
    {"shown, without one", true, false, true},
    {"never shown, with its icon", false, true, false},
    {"never shown, without one", false, false, true},
};

TEST(ApplicationWindow, HiddenWhileMinimisedOnlyWhereTheIconCanBringItBack) {
  for (const HidingCase& c : kHiding) {
    SCOPED_TRACE(c.name);
    Win32Application app("C:\\Tolvane\\Tolvane.exe", {});
    app.Desktop().notifyIcon = [&c](DWORD, NOTIFYICONDATAW&) { return c.iconShown; };
    std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
    const HWND window = dynamic_cast<Win32Form&>(*form).Handle();
    ASSERT_TRUE(app.ShellNotifyIcon(NotifyIconMessage::Add, IconOf(app, *form)));
    app.OnMinimize = [&app] { app.ShowApplicationWindow(false); };
    if (c.shownBefore) {
      form->Show();
    } else {
      app.ShowMainForm = false;
      app.ShowApplicationWindow(false);
    }

    app.Minimize();
    EXPECT_EQ(IsWindowVisible(window) != 0, c.visibleWhileMinimised);
    if (c.visibleWhileMinimised) {
      EXPECT_TRUE(IsIconic(window));
    }

    app.Restore();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(IsIconic(window));
  }
}

TEST_F(WindowVisibility, ShowingTheApplicationWindowBringsBackTheMinimisedEntry) {
  app.Desktop().notifyIcon = [](DWORD, NOTIFYICONDATAW&) { return true; };
  ASSERT_TRUE(app.ShellNotifyIcon(NotifyIconMessage::Add, IconOf(app, *form)));
  app.OnMinimize = [this] {
    ++minimised;
    app.ShowApplicationWindow(false);
  };
  form->Show();
  app.Minimize();
  ASSERT_FALSE(IsWindowVisible(window));
  app.ShowApplicationWindow(true);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_TRUE(IsIconic(window));
  EXPECT_EQ(restored, 0);
}

TEST_F(WindowVisibility, BringingTheFormToTheFrontShowsIt) {
  form->BringToFront();
  EXPECT_TRUE(form->Visible());
}

TEST(StartMinimised, AStartAskedMinimisedMinimisesAsTheLoopStartsUnlessTheFormIsNotToBeShown) {
  for (const bool showMainForm : {true, false}) {
    SCOPED_TRACE(showMainForm);
    Win32Application app("C:\\Tolvane\\Tolvane.exe", {"/I5"}, true);
    std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
    app.ShowMainForm = showMainForm;
    int minimised = 0;
    app.OnMinimize = [&] { ++minimised; };
    bool visible = true;
    Later look([&] {
      visible = form->Visible() && !IsIconic(dynamic_cast<Win32Form&>(*form).Handle());
      app.Terminate();
    });
    LoopGuard guard(app);
    EXPECT_EQ(app.Run(*form), 0);
    EXPECT_EQ(minimised, showMainForm ? 1 : 0);
    EXPECT_FALSE(visible);
  }
}

}  // namespace
}  // namespace tolvane::win32::testing
