// An icon the shell refuses: it is offered again on a timer a bounded number of times, and
// the minimised window keeps its taskbar entry for as long as no icon can bring it back.
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "resources/main_form_design.h"
#include "tests/platform/tray_record.h"
#include "win32_test_support.h"

namespace tolvane::win32::testing {
namespace {

using namespace std::chrono_literals;
using test::RecordFor;

constexpr int kRetryMilliseconds = 10;

// A shell that refuses the first refusals adds, then takes every icon; the main window is
// minimised with only its icon asked for.
class RefusedIcon : public Win32Fixture {
 protected:
  // How the shell answers a change: as it answered the last add, or always alike.
  enum class Change { AsAdds, Taken, Refused };

  RefusedIcon() {
    app.SetIconRetryPeriod(kRetryMilliseconds);
    app.Desktop().notifyIcon = [this](DWORD message, NOTIFYICONDATAW&) {
      asked.push_back(message);
      if (message == NIM_ADD) return ++adds > refusals;
      if (message != NIM_MODIFY) return true;
      return changes == Change::Taken || (changes == Change::AsAdds && adds > refusals);
    };
  }

  void AddIconAndMinimise() {
    form->Show();
    ASSERT_TRUE(app.ShellNotifyIcon(NotifyIconMessage::Add, RecordFor(app, *form, "Tolvane")));
    app.ShowApplicationWindow(false);
    app.Minimize();
  }

  // Dispatches until the shell has been asked to add count times, for at most ten seconds.
  void DispatchUntilAdds(int count) {
    app.MessageWait().RunDispatching([&] {
      for (int i = 0; i < 1000 && adds < count; ++i) std::this_thread::sleep_for(10ms);
    });
  }

  bool OnTaskbar() const { return IsWindowVisible(window) && IsIconic(window); }
  bool Hidden() const { return !IsWindowVisible(window); }
  bool Shows() const { return app.NotifyIcons().Shows(dynamic_cast<Win32Form&>(*form)); }

  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  HWND window = WindowOf(*form);
  std::atomic<int> adds = 0;
  int refusals = 0;
  Change changes = Change::AsAdds;
  std::vector<DWORD> asked;
};

TEST_F(RefusedIcon, ARefusedIconIsOfferedAgainAndTheWindowLeavesTheTaskbarOnceItShows) {
  refusals = 3;
  AddIconAndMinimise();
  EXPECT_FALSE(Shows());
  EXPECT_TRUE(OnTaskbar()) << "minimised without an icon to bring it back, it must stay reachable";

  DispatchUntilAdds(refusals + 1);
  EXPECT_TRUE(Shows());
  EXPECT_TRUE(Hidden());
  EXPECT_TRUE(IsIconic(window));
}

TEST_F(RefusedIcon, TheOffersEndAfterTheirNumberAndTheWindowStaysOnTheTaskbar) {
  refusals = 1000;
  AddIconAndMinimise();
  DispatchUntilAdds(1 + Win32Application::kIconRetries);
  ASSERT_EQ(adds, 1 + Win32Application::kIconRetries);
  // Twenty periods more, in which a further offer would have come.
  app.MessageWait().RunDispatching(
      [] { std::this_thread::sleep_for(20 * kRetryMilliseconds * 1ms); });
  EXPECT_EQ(adds, 1 + Win32Application::kIconRetries);
  EXPECT_FALSE(Shows());
  EXPECT_TRUE(OnTaskbar());

  // A taskbar that starts later still gets the icon.
  refusals = adds;
  SendMessageW(window, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_TRUE(Shows());
  EXPECT_TRUE(Hidden());
}

// A restarted taskbar that refuses the icon must not leave the hidden window out of reach.
TEST_F(RefusedIcon, AnIconLostWithARestartedTaskbarBringsTheWindowBackToTheTaskbar) {
  AddIconAndMinimise();
  ASSERT_TRUE(Shows());
  ASSERT_TRUE(Hidden());

  refusals = adds + 2;
  SendMessageW(window, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_FALSE(Shows());
  EXPECT_TRUE(OnTaskbar());

  DispatchUntilAdds(refusals + 1);
  EXPECT_TRUE(Shows());
  EXPECT_TRUE(Hidden());
}

// A change the shell refuses is an icon it no longer has; one it takes leaves all as it is.
TEST_F(RefusedIcon, AChangeTheShellRefusesOffersTheIconAgain) {
  AddIconAndMinimise();
  ASSERT_TRUE(Hidden());
  changes = Change::Refused;
  refusals = adds + 1;
  ASSERT_TRUE(app.ShellNotifyIcon(NotifyIconMessage::Modify, RecordFor(app, *form, "Tolvane 2")));
  EXPECT_FALSE(Shows());
  EXPECT_TRUE(OnTaskbar());

  DispatchUntilAdds(refusals + 1);
  EXPECT_TRUE(Shows());
  EXPECT_TRUE(Hidden());
}

// A shell too busy to answer an add in time may have taken the icon all the same, and then
// refuses it as one it has: a change it takes says so, and nothing is offered again.
TEST_F(RefusedIcon, AnAddRefusedAsOneTheShellHasIsTakenWhenAChangeIsTaken) {
  refusals = 1000;
  changes = Change::Taken;
  AddIconAndMinimise();
  EXPECT_TRUE(Shows());
  EXPECT_TRUE(Hidden());
  EXPECT_EQ(asked, (std::vector<DWORD>{NIM_ADD, NIM_MODIFY}));
}

}  // namespace
}  // namespace tolvane::win32::testing
