// The notification-area icon: the record adds, changes and removes one icon, and the
// icon's clicks reach the form as the mouse messages the program listens for.
#include <QApplication>
#include <QSystemTrayIcon>
#include <cstring>
#include <optional>

#include "qt_test_support.h"
#include "resources/main_form_design.h"
#include "tests/platform/tray_record.h"

namespace tolvane::qt::testing {
namespace {

using test::kTrayNotify;
using test::RecordFor;

QList<QSystemTrayIcon*> IconsOf(TForm& form) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return dynamic_cast<QtForm&>(form).Window().findChildren<QSystemTrayIcon*>();
}

class NotifyIcon : public QtFixture {
 protected:
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
};

TEST_F(NotifyIcon, AddModifyAndDeleteKeepOneIconWithTheTip) {
  TNotifyIconData data = RecordFor(app, *form, Cp932("間隔 60分で実行中．．．"));
  ASSERT_TRUE(app.ShellNotifyIcon(NotifyIconMessage::Add, data));
  EXPECT_FALSE(app.ShellNotifyIcon(NotifyIconMessage::Add, data));
  QList<QSystemTrayIcon*> icons = IconsOf(*form);
  ASSERT_EQ(icons.size(), 1);
  QSystemTrayIcon* icon = icons.front();
  EXPECT_TRUE(icon->isVisible());
  EXPECT_EQ(Utf8(icon->toolTip()), "間隔 60分で実行中．．．");
  EXPECT_EQ(icon->icon().cacheKey(), dynamic_cast<const QtIcon&>(*app.Icon()).Icon().cacheKey());

  // A shorter tip over the longer one: only what stands before its zero counts.
  std::strcpy(data.szTip, "Tolvane");
  EXPECT_TRUE(app.ShellNotifyIcon(NotifyIconMessage::Modify, data));
  EXPECT_EQ(IconsOf(*form), QList<QSystemTrayIcon*>{icon});
  EXPECT_EQ(Utf8(icon->toolTip()), "Tolvane");

  EXPECT_TRUE(app.ShellNotifyIcon(NotifyIconMessage::Delete, data));
  EXPECT_TRUE(IconsOf(*form).isEmpty());
  EXPECT_FALSE(app.ShellNotifyIcon(NotifyIconMessage::Modify, data));
  EXPECT_FALSE(app.ShellNotifyIcon(NotifyIconMessage::Delete, data));
}

TEST_F(NotifyIcon, TheProgramIconHasEachSizeAndIsEveryWindowsIcon) {
  const QIcon& icon = dynamic_cast<const QtIcon&>(*app.Icon()).Icon();
  for (const int size : {16, 32, 48}) {
    EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
  }
  // Drawn, not a blank: the middle of the smallest image is opaque.
  EXPECT_GT(icon.pixmap(16, 16).toImage().pixelColor(8, 8).alpha(), 0);
  EXPECT_EQ(QApplication::windowIcon().cacheKey(), icon.cacheKey());
}

struct Message {
  std::uint32_t message;
  std::uintptr_t wParam;
  std::intptr_t lParam;
  bool operator==(const Message&) const = default;
};

struct ActivationCase {
  const char* name;
  QSystemTrayIcon::ActivationReason reason;
  bool reportsActivationOnly;
  std::optional<std::intptr_t> mouseMessage;
};

// XEmbed trays report a press and then a double click; StatusNotifierItem hosts report only
// an activation, which is all a person can do there to bring the window back.
const ActivationCase kActivations[] = {
    {"double click", QSystemTrayIcon::DoubleClick, false, kWmLButtonDblClk},
    {"click", QSystemTrayIcon::Trigger, false, kWmLButtonUp},
    {"right click", QSystemTrayIcon::Context, false, kWmRButtonUp},
    {"middle click", QSystemTrayIcon::MiddleClick, false, kWmMButtonUp},
    {"unknown", QSystemTrayIcon::Unknown, false, std::nullopt},
    {"activation only", QSystemTrayIcon::Trigger, true, kWmLButtonDblClk},
    {"context, activation only", QSystemTrayIcon::Context, true, kWmRButtonUp},
};

TEST(NotifyIconActivation, ReachesTheFormAsItsMouseMessage) {
  OffscreenByDefault offscreen;
  for (const ActivationCase& c : kActivations) {
    SCOPED_TRACE(c.name);
    QtApplication app("/opt/tolvane/tolvane", {});
    app.Desktop().reportsActivationOnly = [&c] { return c.reportsActivationOnly; };
    std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
    std::vector<Message> messages;
    form->OnMessage = [&](std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
      messages.push_back({message, wParam, lParam});
    };
    TNotifyIconData data = RecordFor(app, *form, "Tolvane");
    data.uID = 7;
    ASSERT_TRUE(app.ShellNotifyIcon(NotifyIconMessage::Add, data));

    emit IconsOf(*form).front()->activated(c.reason);

    std::vector<Message> expected;
    if (c.mouseMessage) expected.push_back({kTrayNotify, 7, *c.mouseMessage});
    EXPECT_EQ(messages, expected);
  }
}

}  // namespace
}  // namespace tolvane::qt::testing
