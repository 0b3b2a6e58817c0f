// The notification-area icon on either backend: the record's tip and the icon's clicks
// reaching the form.
#include <gtest/gtest.h>

#include <cstring>

#include "resources/main_form_design.h"
#include "tests/platform/backend_harness.h"
#include "tests/platform/tray_record.h"

namespace tolvane::test {
namespace {

// Adds a notification-area icon for a form and follows it through its tip, its clicks and its end
// together with the form; the fixture turns the area on before a test adds its icon.
class NotifyIcon : public ::testing::Test {
 protected:
  NotifyIcon() { harness.SetNotificationArea(true); }

  BackendHarness harness;
  TApplication& app = harness.App();
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
};

TEST_F(NotifyIcon, AFullTipBufferIsReadNoFurtherThanItsEnd) {
  TNotifyIconData data = RecordFor(app, *form, "");
  // Fills the buffer to its last byte and leaves no terminating zero, so reading has to stop by
  // size, after 64 letters.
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
  // The record outlives the form, but its icon is gone, so there is nothing left to modify.
  EXPECT_FALSE(app.ShellNotifyIcon(NotifyIconMessage::Modify, data));
}

TEST_F(NotifyIcon, AnErrorInTheHandlerIsReported) {
  form->OnMessage = [](std::uint32_t, std::uintptr_t, std::intptr_t) {
    throw Exception("no window");
  };
  ASSERT_TRUE(app.ShellNotifyIcon(NotifyIconMessage::Add, RecordFor(app, *form, "Tolvane")));
  // The double click reaches OnMessage, and what that throws must end in a box, not in this test.
  harness.DoubleClickTrayIcon(*form);
  ASSERT_EQ(harness.Boxes().size(), 1u);
  EXPECT_EQ(harness.Boxes()[0].text, "no window.");
}

}  // namespace
}  // namespace tolvane::test
