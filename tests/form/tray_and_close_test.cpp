/*
 * Tests the notification-area icon, the ways to close the window, and the help entry. SetUp
 * replaces the desktop's hooks before it opens and shows the window, so the tests see an icon
 * without a real tray and URLs land in opened_. Icon clicks are passed straight to the form's
 * message handler. The closing tests compare what is kept with what is released when a close is
 * refused, succeeds or fails.
 */
#include <QAction>
#include <QSystemTrayIcon>
#include <fstream>

#include "platform/rtl/cp932.h"
#include "tests/form/main_window_fixture.h"

namespace tolvane::test {
namespace {

// The window with a notification area on the desktop and nothing ever opened in a viewer.
class TrayAndCloseTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // Has to be set before Open, so that the window finds a notification area while it is being
    // created.
    app_.Desktop().hasNotificationArea = [] { return true; };
    app_.Desktop().openUrl = [this](const QUrl& url) {
      opened_.push_back(url);
      // Reports success, so the program takes the page as opened.
      return true;
    };
    Open();
    frmMain_->Form().Show();
  }

  QSystemTrayIcon* TrayIcon() {
    const auto icons = window_->findChildren<QSystemTrayIcon*>();
    return icons.size() == 1 ? icons[0] : nullptr;
  }
  // Bypasses Qt's tray signal. The 1 is the icon's number, the same as uID in its data, and the
  // mouse message travels in the last argument.
  void IconMessage(std::intptr_t mouseMessage) {
    frmMain_->Form().OnMessage(WM_TRAYNOTIFY, 1, mouseMessage);
  }

  std::vector<QUrl> opened_;
};

TEST_F(TrayAndCloseTest, TheIconCarriesTheTitleAsItsTip) {
  ASSERT_NE(TrayIcon(), nullptr);
  EXPECT_TRUE(TrayIcon()->isVisible());
  const std::string title = window_->windowTitle().toStdString();
  // The tip holds at most 63 bytes. The version caption is plain ASCII and 66 long, so its last
  // three characters are cut.
  EXPECT_EQ(TrayIcon()->toolTip().toStdString(), title.substr(0, 63));
  const TNotifyIconData& data = access_->TrayIconData();
  EXPECT_EQ(data.cbSize, 88u);
  EXPECT_EQ(data.uID, 1u);
  EXPECT_EQ(data.uFlags, 7u);
  EXPECT_EQ(data.uCallbackMessage, 0x8064u);
  EXPECT_EQ(data.hWnd, &frmMain_->Form());
}

TEST_F(TrayAndCloseTest, ALongJapaneseTitleIsCutInTheTip) {
  // 40 double-byte characters: 80 bytes, of which 31 characters (62 bytes) fit.
  const std::string title = [] {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "間";
    return text;
  }();
  // The title is held in code page 932, two bytes a character here; value() throws if the
  // conversion fails.
  app_.SetTitle(rtl::Cp932FromUtf8(title).value());
  access_->RefreshTrayTip();
  // A cut at 63 bytes would keep half of the 32nd character, so the tip ends at 62.
  EXPECT_EQ(std::string(access_->TrayIconData().szTip).size(), 62u);
  // In UTF-8 the same character takes three bytes, so 31 of them are the first 93 bytes of the
  // title.
  EXPECT_EQ(TrayIcon()->toolTip().toStdString(), title.substr(0, 31 * 3));
}

TEST_F(TrayAndCloseTest, OnlyADoubleClickOnTheIconBringsTheWindowBack) {
  app_.Minimize();
  ASSERT_FALSE(window_->isVisible());  // only the icon is left
  for (const std::uint32_t click :
       {kWmLButtonDown, kWmLButtonUp, kWmRButtonDown, kWmRButtonUp, kWmMouseMove}) {
    IconMessage(click);
    EXPECT_FALSE(window_->isVisible()) << click;
  }
  IconMessage(kWmLButtonDblClk);
  EXPECT_TRUE(window_->isVisible());
  // Being visible is not enough: the window must also have left the minimised state.
  EXPECT_FALSE(window_->isMinimized());
}

TEST_F(TrayAndCloseTest, CloseIsRefusedWhileRunning) {
  // Sets the flag directly, so the refusal is tested without a request or a server.
  access_->AutoRunning() = true;
  frmMain_->Form().Close();
  EXPECT_TRUE(window_->isVisible());
  EXPECT_TRUE(boxes_.empty());
  // A refused close must stop before it saves, so no settings file may appear.
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
  EXPECT_NE(TrayIcon(), nullptr);
}

TEST_F(TrayAndCloseTest, CloseSavesReleasesAndRemovesTheIcon) {
  Type("comboUserName", "alice");
  frmMain_->Form().Close();
  EXPECT_FALSE(window_->isVisible());
  EXPECT_TRUE(boxes_.empty());
  ASSERT_TRUE(std::filesystem::exists(SettingsFile()));
  // Null pointers show that the close released the settings file object and both lists after the
  // save.
  EXPECT_EQ(access_->IniFile(), nullptr);
  EXPECT_EQ(access_->UserData().CheckURLList, nullptr);
  EXPECT_EQ(access_->UserData().UserNameList, nullptr);
  // Accepts an icon that is destroyed as well as one that still exists but is hidden.
  EXPECT_TRUE(TrayIcon() == nullptr || !TrayIcon()->isVisible());
}

TEST_F(TrayAndCloseTest, AFailedSaveKeepsEverythingAndALaterCloseSucceeds) {
  // The interval is converted to a number when saving, so this text makes the save fail before
  // anything is released.
  Type("txtInterval", "abc");
  Click("cmdEnd");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "'abc' is not a valid integer value.");
  EXPECT_TRUE(window_->isVisible());
  // The lists and the settings object must survive the failure, since the next close saves from
  // them.
  EXPECT_NE(access_->IniFile(), nullptr);
  EXPECT_NE(access_->UserData().UserNameList, nullptr);
  ASSERT_NE(TrayIcon(), nullptr);
  EXPECT_TRUE(TrayIcon()->isVisible());

  Type("txtInterval", "30");
  Click("cmdEnd");
  EXPECT_FALSE(window_->isVisible());
  // Still the one box from the first attempt: the second close reported nothing.
  EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(TrayAndCloseTest, HelpOpensTheHelpPageBesideTheProgram) {
  const auto page = folder_.path() / "Tolvane.html";
  // The temporary stream closes at the end of this statement, so the page is complete on disk
  // before help is asked for.
  std::ofstream(page) << "<html></html>";
  Widget<QAction>("menuMainHelpHelp")->trigger();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].toLocalFile().toStdString(), page.string());
  // The fragment is kept apart from the path, so the page opens at its "contents" anchor.
  EXPECT_EQ(opened_[0].fragment().toStdString(), "contents");
}

}  // namespace
}  // namespace tolvane::test
