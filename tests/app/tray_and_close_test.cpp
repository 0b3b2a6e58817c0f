/*
 * Drives the main window with a notification area through the fixture: the tests read the icon's
 * tip, click the icon, close the window and ask for help, then look at the window, the message
 * boxes, the settings file and the opened pages. SetUp leaves the form open and shown for each
 * test. The failed-save test runs one body for two causes: it closes once with the cause in place,
 * removes the cause and closes again.
 */
#include <fstream>

#include "tests/app/main_window_fixture.h"
#include "text/cp932.h"

namespace tolvane::test {
namespace {

// The window with a notification area on the desktop and nothing ever opened in a viewer.
class TrayAndCloseTest : public MainWindowTest {
 protected:
  void SetUp() override {
    window_.SetNotificationArea(true);
    window_.RecordOpenedPages(opened_);
    Open();
    frmMain_->Form().Show();
  }

  std::vector<OpenedPage> opened_;
};

TEST_F(TrayAndCloseTest, TheIconShowsTheProgramsIconWithTheTitleAsItsTip) {
  const auto icon = window_.TrayIcon();
  ASSERT_TRUE(icon.has_value());
  EXPECT_TRUE(icon->visible);
  EXPECT_TRUE(icon->hasImage);
  const std::string title = window_.WindowTitle();
  // The 63 counts bytes of UTF-8 here but bytes of code page 932 in the tip, so the two agree only
  // while the title's start is plain ASCII.
  EXPECT_EQ(icon->tip, title.substr(0, 63));
}

TEST_F(TrayAndCloseTest, ALongJapaneseTitleIsCutInTheTip) {
  // 40 double-byte characters: 80 bytes, of which 31 characters (62 bytes) fit.
  const std::string title = [] {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "間";
    return text;
  }();
  app_.SetTitle(rtl::Cp932FromUtf8(title).value());
  access_->RefreshTrayTip();
  // The 63rd byte would be the lead byte of the 32nd character, so that character is dropped whole
  // and 62 bytes remain.
  EXPECT_EQ(std::string(access_->TrayIconData().szTip).size(), 62u);
  ASSERT_TRUE(window_.TrayIcon().has_value());
  // Read back as UTF-8, each of the 31 characters takes three bytes, 93 in all.
  EXPECT_EQ(window_.TrayIcon()->tip, title.substr(0, 31 * 3));
}

TEST_F(TrayAndCloseTest, OnlyADoubleClickOnTheIconBringsTheWindowBack) {
  app_.Minimize();
  ASSERT_FALSE(window_.WindowVisible());  // only the icon is left
  for (const auto click : {TrayClick::Click, TrayClick::RightClick, TrayClick::MiddleClick}) {
    window_.ClickTrayIcon(click);
    EXPECT_FALSE(window_.WindowVisible()) << static_cast<int>(click);
  }
  window_.ClickTrayIcon(TrayClick::DoubleClick);
  EXPECT_TRUE(window_.WindowVisible());
  // Showing the window is not enough: the minimizing must be undone too.
  EXPECT_FALSE(window_.WindowMinimized());
}

TEST_F(TrayAndCloseTest, CloseSavesReleasesAndRemovesTheIcon) {
  Type("comboUserName", "alice");
  frmMain_->Form().Close();
  EXPECT_FALSE(window_.WindowVisible());
  EXPECT_TRUE(boxes_.empty());
  ASSERT_TRUE(std::filesystem::exists(SettingsFile()));
  // Null pointers are how the release of the settings and of both lists can be seen.
  EXPECT_EQ(access_->IniFile(), nullptr);
  EXPECT_EQ(access_->UserData().CheckURLList, nullptr);
  EXPECT_EQ(access_->UserData().UserNameList, nullptr);
  // Either no icon or a hidden one will do; the empty case is tested first so that the optional is
  // not read without a value.
  EXPECT_TRUE(!window_.TrayIcon() || !window_.TrayIcon()->visible);
}

// The two ways a save fails: a value that cannot be saved, a file that cannot be written.
enum class FailedSave { IntervalNoNumber, FolderInPlaceOfTheFile };

const char* NameOf(FailedSave cause) {
  return cause == FailedSave::IntervalNoNumber ? "IntervalNoNumber" : "FolderInPlaceOfTheFile";
}
// GoogleTest finds this by argument lookup and prints the name in failure messages instead of a
// number.
void PrintTo(FailedSave cause, std::ostream* os) { *os << NameOf(cause); }

// SetUp is inherited, so the window is already open when the test body puts the cause in place.
class FailedSaveTest : public TrayAndCloseTest, public testing::WithParamInterface<FailedSave> {};

TEST_P(FailedSaveTest, KeepsEverythingAndALaterCloseSucceeds) {
  const bool unwritable = GetParam() == FailedSave::FolderInPlaceOfTheFile;
  if (unwritable) {
    std::filesystem::create_directory(SettingsFile());
  } else {
    Type("txtInterval", "abc");
  }
  Click("cmdEnd");
  ASSERT_EQ(boxes_.size(), 1u);
  // Answered No: the window stays.
  EXPECT_EQ(boxes_[0].text, (unwritable ? ShownPath(SettingsFile()) +
                                              " に書き込めません (通常のファイルではありません)"
                                        : std::string("'abc' is not a valid integer value")) +
                                "。\n設定を保存せずに終了しますか?");
  EXPECT_EQ(boxes_[0].icon, BoxIcon::Warning);
  EXPECT_EQ(boxes_[0].buttonCount, 2);
  EXPECT_TRUE(window_.WindowVisible());
  // The settings and lists must survive the failed close, since the window stays in use and the
  // next close saves from them.
  EXPECT_NE(access_->IniFile(), nullptr);
  EXPECT_NE(access_->UserData().UserNameList, nullptr);
  ASSERT_TRUE(window_.TrayIcon().has_value());
  EXPECT_TRUE(window_.TrayIcon()->visible);

  if (unwritable) {
    std::filesystem::remove(SettingsFile());
  } else {
    Type("txtInterval", "30");
  }
  Click("cmdEnd");
  EXPECT_FALSE(window_.WindowVisible());
  // Still the one box from the first close: the second asked nothing.
  EXPECT_EQ(boxes_.size(), 1u);
  // A plain exists() would also accept a folder left at this path.
  EXPECT_TRUE(std::filesystem::is_regular_file(SettingsFile()));
}

INSTANTIATE_TEST_SUITE_P(Causes, FailedSaveTest,
                         testing::Values(FailedSave::IntervalNoNumber,
                                         FailedSave::FolderInPlaceOfTheFile),
                         [](const auto& param) { return std::string(NameOf(param.param)); });

TEST_F(TrayAndCloseTest, HelpOpensTheHelpPageBesideTheProgram) {
  const auto page = folder_.path() / "Tolvane.html";
  std::ofstream(page) << "<html></html>";
  window_.TriggerMenu("menuMainHelpHelp");
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].path, ShownPath(page));
  // Qt's viewers are sent to the contents' anchor; on Windows they stand at the top.
  EXPECT_EQ(opened_[0].fragment, kQtBackend ? "contents" : "");
}

}  // namespace
}  // namespace tolvane::test
