// The notification-area icon: the program's record becomes the shell's own record, one
// icon per form and identifier, added again when the taskbar restarts, and the icon's
// mouse messages reach the form.
#include <cstring>

#include "resources/main_form_design.h"
#include "tests/platform/tray_record.h"
#include "win32_test_support.h"

namespace tolvane::win32::testing {
namespace {

using test::kTrayIconId;
using test::kTrayNotify;
using test::RecordFor;

// Holds a copy of the record, so a test can read what the shell was given after the call that
// passed it has returned.
struct ShellCall {
  DWORD message;
  NOTIFYICONDATAW record;
};

// A shell that records what it is asked and answers as told.
class NotifyIcon : public Win32Fixture {
 protected:
  NotifyIcon() {
    // Takes the place of the shell, so these tests put no icon in the real taskbar. Every request
    // gets the current value of shellAnswers, which a test may change between calls.
    app.Desktop().notifyIcon = [this](DWORD message, NOTIFYICONDATAW& record) {
      calls.push_back({message, record});
      return shellAnswers;
    };
  }

  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  std::vector<ShellCall> calls;
  bool shellAnswers = true;
};

TEST_F(NotifyIcon, TheShellGetsItsOwnRecordForTheFormsWindow) {
  ASSERT_TRUE(app.ShellNotifyIcon(NotifyIconMessage::Add,
                                  RecordFor(app, *form, Cp932("間隔 60分で実行中．．．"))));
  ASSERT_EQ(calls.size(), 1u);
  const NOTIFYICONDATAW& record = calls[0].record;
  EXPECT_EQ(calls[0].message, DWORD{NIM_ADD});
  EXPECT_EQ(record.cbSize, sizeof(NOTIFYICONDATAW));
  EXPECT_EQ(record.hWnd, WindowOf(*form));
  EXPECT_EQ(record.uID, kTrayIconId);
  // Compared for equality, so a missing flag and an extra one both fail.
  EXPECT_EQ(record.uFlags, UINT{NIF_MESSAGE | NIF_ICON | NIF_TIP});
  EXPECT_EQ(record.uCallbackMessage, kTrayNotify);
  EXPECT_EQ(record.hIcon, dynamic_cast<const Win32Icon&>(*app.Icon()).Small());
  // Without this check, two null handles would satisfy the comparison above.
  EXPECT_NE(record.hIcon, nullptr);
  EXPECT_EQ(Utf8(record.szTip), "間隔 60分で実行中．．．");
}

TEST_F(NotifyIcon, AddModifyAndDeleteKeepOneIconWithTheTip) {
  TNotifyIconData data = RecordFor(app, *form, Cp932("間隔 60分で実行中．．．"));
  ASSERT_TRUE(app.ShellNotifyIcon(NotifyIconMessage::Add, data));
  // The second add for the same form and identifier fails without reaching the shell: after the
  // change below, calls holds 2 entries, the first add and the change.
  EXPECT_FALSE(app.ShellNotifyIcon(NotifyIconMessage::Add, data));

  // A shorter tip over the longer one: only what stands before its zero counts.
  std::strcpy(data.szTip, "Tolvane");
  EXPECT_TRUE(app.ShellNotifyIcon(NotifyIconMessage::Modify, data));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].message, DWORD{NIM_MODIFY});
  EXPECT_EQ(Utf8(calls[1].record.szTip), "Tolvane");

  EXPECT_TRUE(app.ShellNotifyIcon(NotifyIconMessage::Delete, data));
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[2].message, DWORD{NIM_DELETE});
  // Once the icon is deleted, a change or another delete fails within the application, so the
  // shell's count stays at 3.
  EXPECT_FALSE(app.ShellNotifyIcon(NotifyIconMessage::Modify, data));
  EXPECT_FALSE(app.ShellNotifyIcon(NotifyIconMessage::Delete, data));
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(NotifyIcon, EveryIconIsAddedAgainWhenTheTaskbarRestarts) {
  ASSERT_TRUE(app.ShellNotifyIcon(NotifyIconMessage::Add, RecordFor(app, *form, "Tolvane")));
  calls.clear();
  // Registering the same string yields the same message number throughout the session, so this is
  // the number the taskbar broadcasts. SendMessageW returns only after the window has handled it,
  // so calls can be checked at once.
  SendMessageW(WindowOf(*form), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].message, DWORD{NIM_ADD});
  EXPECT_EQ(Utf8(calls[0].record.szTip), "Tolvane");
}

TEST_F(NotifyIcon, AnIconTheShellDidNotTakeIsAddedWhenTheTaskbarStarts) {
  shellAnswers = false;
  // The add succeeds for the program although the shell refuses it: the application keeps the icon
  // and reports through Shows that it is not there yet.
  ASSERT_TRUE(app.ShellNotifyIcon(NotifyIconMessage::Add, RecordFor(app, *form, "Tolvane")));
  EXPECT_FALSE(app.NotifyIcons().Shows(dynamic_cast<Win32Form&>(*form)));
  // Not yet there: a change is an add.
  TNotifyIconData data = RecordFor(app, *form, "Tolvane 2");
  const size_t before = calls.size();
  EXPECT_TRUE(app.ShellNotifyIcon(NotifyIconMessage::Modify, data));
  // Only the first new call is pinned down, as the refused add may be followed by further requests
  // to the shell.
  ASSERT_GT(calls.size(), before);
  EXPECT_EQ(calls[before].message, DWORD{NIM_ADD});

  shellAnswers = true;
  SendMessageW(WindowOf(*form), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_EQ(calls.back().message, DWORD{NIM_ADD});
  // The tip from the refused change was kept, so the add that finally succeeds carries "Tolvane 2"
  // and not the first tip.
  EXPECT_EQ(Utf8(calls.back().record.szTip), "Tolvane 2");
  EXPECT_TRUE(app.NotifyIcons().Shows(dynamic_cast<Win32Form&>(*form)));
}

struct Message {
  std::uint32_t message;
  std::uintptr_t wParam;
  std::intptr_t lParam;
  // Lets the vectors below be compared element by element, with all three fields.
  bool operator==(const Message&) const = default;
};

TEST_F(NotifyIcon, TheShellsMouseMessagesReachTheFormAsTheyCame) {
  std::vector<Message> messages;
  form->OnMessage = [&](std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    messages.push_back({message, wParam, lParam});
  };
  ASSERT_TRUE(app.ShellNotifyIcon(NotifyIconMessage::Add, RecordFor(app, *form, "Tolvane")));
  // The shell puts the icon's identifier in wParam and the mouse message in lParam. Each send
  // returns after the handler has run, so the order is fixed.
  for (const std::intptr_t mouse : {kWmLButtonUp, kWmLButtonDblClk, kWmRButtonUp}) {
    SendMessageW(WindowOf(*form), kTrayNotify, kTrayIconId, mouse);
  }
  const std::vector<Message> expected = {{kTrayNotify, kTrayIconId, kWmLButtonUp},
                                         {kTrayNotify, kTrayIconId, kWmLButtonDblClk},
                                         {kTrayNotify, kTrayIconId, kWmRButtonUp}};
  // The whole list is compared, so a message that is lost, repeated or altered fails, and so does
  // any other message that reaches OnMessage meanwhile.
  EXPECT_EQ(messages, expected);
}

}  // namespace
}  // namespace tolvane::win32::testing
