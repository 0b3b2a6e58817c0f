// The notification-area icon on either backend: the record's tip and the icon's clicks
// reaching the form.
#include <gtest/gtest.h>

#include <cstring>

#include "resources/main_form_design.h"
#include "tests/platform/backend_harness.h"

namespace tolvane::test {
namespace {

// The record as the program fills it.
TNotifyIconData RecordFor(TApplication& app, TForm& form, const AnsiString& tip) {
  TNotifyIconData data;
  data.cbSize = 88;
  data.hWnd = &form;
  data.uID = 1;
  data.uFlags = kNifMessage | kNifIcon | kNifTip;
  data.uCallbackMessage = 0x8064;
  data.hIcon = app.Icon();
  std::memcpy(data.szTip, tip.c_str(), tip.size() + 1);
  return data;
}

class NotifyIcon : public ::testing::Test {
 protected:
  NotifyIcon() { harness.SetNotificationArea(true); }

  BackendHarness harness;
  TApplication& app = harness.App();
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
};

TEST_F(NotifyIcon, AFullTipBufferIsReadNoFurtherThanItsEnd) {
  TNotifyIconData data = RecordFor(app, *form, "");
  std::memset(data.szTip, 'a', sizeof data.szTip);
  ASSERT_TRUE(app.ShellNotifyIcon(NotifyIconMessage::Add, data));
  EXPECT_EQ(harness.TrayTip(*form), std::string(64, 'a'));
}

TEST_F(NotifyIcon, TheIconGoesWithItsForm) {
  const TNotifyIconData data = RecordFor(app, *form, "Tolvane");
  ASSERT_TRUE(app.ShellNotifyIcon(NotifyIconMessage::Add, data));
  ASSERT_EQ(harness.TrayIconCount(), 1);
  form.reset();
  EXPECT_EQ(harness.TrayIconCount(), 0);
  EXPECT_FALSE(app.ShellNotifyIcon(NotifyIconMessage::Modify, data));
}

TEST_F(NotifyIcon, AnErrorInTheHandlerIsReported) {
  form->OnMessage = [](std::uint32_t, std::uintptr_t, std::intptr_t) {
    throw Exception("no window");
  };
  ASSERT_TRUE(app.ShellNotifyIcon(NotifyIconMessage::Add, RecordFor(app, *form, "Tolvane")));
  harness.DoubleClickTrayIcon(*form);
  ASSERT_EQ(harness.Boxes().size(), 1u);
  EXPECT_EQ(harness.Boxes()[0].text, "no window.");
}

}  // namespace
}  // namespace tolvane::test
