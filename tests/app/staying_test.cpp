// The moments that decide whether a program in the notification area is kept: a second
// start, the session's end, a failure while hidden, a request that waits or is ended, a
// save that cannot be made, help without a viewer.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "tests/app/gated_server.h"
#include "tests/app/main_window_fixture.h"
#include "text/cp932.h"

namespace tolvane::test {
namespace {

using namespace std::chrono_literals;

constexpr char kReply[] = "HTTP/1.0 200 OK\r\n\r\n203.0.113.7,abc";
constexpr char kNotFound[] = "HTTP/1.0 404 Not Found\r\n\r\n";

class StayingTest : public MainWindowTest {
 protected:
  void SetUp() override {
    window_.SetNotificationArea(true);
    Open();
    frmMain_->Form().Show();
  }

  std::string Key() { return SettingsFile().string(); }

  // Dispatches the window's events until done holds, for at most ten seconds.
  void DispatchUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) {
      app_.MessageWait().RunDispatching([] { std::this_thread::sleep_for(20ms); });
    }
  }

  // A server that holds every request until it is opened, typed in as the check URL, with
  // the name alice.
  GatedServer& HeldServerTypedIn() {
    held_.emplace(kReply);
    held_->Shut();
    Type("comboCheckURL", held_->server().BaseUrl() + "/r.cgi");
    Type("comboUserName", "alice");
    return *held_;
  }

  // Clicks a button and tells how long its handler took.
  std::chrono::milliseconds Timed(const std::function<void()>& action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
  }

 private:
  std::optional<GatedServer> held_;
};

// A second start for the same settings file brings the running window back, even from the
// icon alone, and ends; one given values says that they are not taken.
TEST_F(StayingTest, ASecondStartBringsTheRunningWindowForwardAndEnds) {
  ASSERT_TRUE(FirstStart(app_));
  app_.Minimize();
  ASSERT_FALSE(window_.WindowVisible());

  const auto plain = window_.AnotherStart({});
  EXPECT_FALSE(FirstStart(*plain));
  EXPECT_TRUE(boxes_.empty());
  DispatchUntil([this] { return window_.WindowVisible(); });
  EXPECT_TRUE(window_.WindowVisible());
  EXPECT_FALSE(window_.WindowMinimized());

  const auto withValues = window_.AnotherStart({"/I5", "/Nbob", "/Uhttp://example.invalid/"});
  EXPECT_FALSE(FirstStart(*withValues));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_TRUE(boxes_[0].text.find("既に起動している") != std::string::npos) << boxes_[0].text;
  EXPECT_EQ(TextOf("txtInterval"), "60");  // the running window keeps its own
}

// The end of a session saves as a close does, also while automatic running would refuse a
// close, and never asks anything.
TEST_F(StayingTest, TheSessionsEndSavesEvenWhileRunningAndNeverRefuses) {
  GatedServer gate(kReply);
  Type("comboCheckURL", gate.server().BaseUrl() + "/r.cgi");
  Type("comboUserName", "alice");
  Click("cmdRunAuto");
  ASSERT_TRUE(access_->AutoRunning());
  ASSERT_FALSE(std::filesystem::exists(SettingsFile()));
  EXPECT_TRUE(window_.EndSession());
  EXPECT_TRUE(boxes_.empty());
  std::ifstream file(SettingsFile());
  const std::string text((std::istreambuf_iterator<char>(file)), {});
  EXPECT_NE(text.find("Username=alice"), std::string::npos) << text;
}

TEST_F(StayingTest, TheSessionsEndWithAnUnwritableFileEndsWithoutABox) {
  std::filesystem::create_directory(SettingsFile());
  EXPECT_TRUE(window_.EndSession());
  EXPECT_TRUE(boxes_.empty());
}

// While automatic running is tucked away, only the icon can tell that the pair failed.
TEST_F(StayingTest, AFailedPairMarksTheIconUntilAPairSucceeds) {
  LoopbackServer failing([](LoopbackServer::Connection& c) { c.Send(kNotFound); });
  GatedServer good(kReply);
  Type("comboCheckURL", failing.BaseUrl() + "/r.cgi");
  Type("comboUserName", "alice");
  Type("txtInterval", "1");
  Click("cmdRunAuto");
  ASSERT_FALSE(window_.WindowVisible());
  auto icon = window_.TrayIcon();
  ASSERT_TRUE(icon.has_value());
  EXPECT_TRUE(icon->warning);
  EXPECT_EQ(icon->tip, "NG:サーバーがエラーを返しました(HTTP 404)");

  access_->UserData().CheckURL = good.server().BaseUrl() + "/r.cgi";
  app_.Dispatch(access_->timerAutoRun().OnTimer);
  icon = window_.TrayIcon();
  ASSERT_TRUE(icon.has_value());
  EXPECT_FALSE(icon->warning);
  EXPECT_TRUE(icon->hasImage);
  EXPECT_EQ(icon->tip, "間隔 1分で実行中．．．");
}

TEST_F(StayingTest, StoppingTheRunPutsBackTheProgramsIcon) {
  LoopbackServer failing([](LoopbackServer::Connection& c) { c.Send(kNotFound); });
  Type("comboCheckURL", failing.BaseUrl() + "/r.cgi");
  Type("comboUserName", "alice");
  Click("cmdRunAuto");
  ASSERT_TRUE(window_.TrayIcon()->warning);
  Click("cmdRunAuto");
  EXPECT_FALSE(window_.TrayIcon()->warning);
  EXPECT_TRUE(window_.TrayIcon()->tip.starts_with("Tolvane Version "));
}

TEST_F(StayingTest, TheStatusSaysThatARequestWaitsAndNotTheEarlierResult) {
  GatedServer& held = HeldServerTypedIn();
  access_->txtStatus().SetText("NG:earlier");
  std::string during;
  window_.Later([&] {
    during = TextOf("txtStatus");
    held.Open();
  });
  Click("cmdManualGet");
  EXPECT_EQ(during, "通信中…");
  EXPECT_EQ(TextOf("txtStatus"), "203.0.113.7,abc");
}

// 中止 and a close end the request in progress at once, not when its time runs out.
TEST_F(StayingTest, StopEndsThePairsRequestAtOnce) {
  GatedServer& held = HeldServerTypedIn();
  window_.Later([&] {
    ASSERT_TRUE(held.server().WaitForRequests(1, 10s));
    Click("cmdRunAuto");  // reads 中止 by now
  });
  const auto took = Timed([&] { Click("cmdRunAuto"); });
  EXPECT_LT(took, 5s);
  EXPECT_FALSE(access_->AutoRunning());
  EXPECT_EQ(Caption("cmdRunAuto"), "開始");
  EXPECT_EQ(TextOf("txtStatus"), "中止しました");
  EXPECT_EQ(held.server().RequestHeads().size(), 1u);  // no get after it
  // The next request has a stop of its own.
  held.Open();
  Click("cmdManualGet");
  EXPECT_EQ(TextOf("txtStatus"), "203.0.113.7,abc");
}

TEST_F(StayingTest, CloseEndsAManualRequestAtOnce) {
  GatedServer& held = HeldServerTypedIn();
  window_.Later([&] {
    ASSERT_TRUE(held.server().WaitForRequests(1, 10s));
    Click("cmdEnd");
  });
  const auto took = Timed([&] { Click("cmdManualSet"); });
  EXPECT_LT(took, 5s);
  EXPECT_FALSE(window_.WindowVisible());
  EXPECT_TRUE(std::filesystem::exists(SettingsFile()));
}

// A settings file the save can never write must not hold the program: the box says why and
// offers to leave without saving.
enum class Unsaveable { Folder, OverTheBound, AtTheBound, Fifo };

const char* NameOf(Unsaveable kind) {
  switch (kind) {
    case Unsaveable::Folder:
      return "Folder";
    case Unsaveable::OverTheBound:
      return "OverTheBound";
    case Unsaveable::AtTheBound:
      return "AtTheBound";
    case Unsaveable::Fifo:
      break;
  }
  return "Fifo";
}

class UnsaveableTest : public MainWindowTest, public testing::WithParamInterface<Unsaveable> {
 protected:
  void SetUp() override {
    constexpr std::size_t kBound = std::size_t{16} << 20;
    switch (GetParam()) {
      case Unsaveable::Folder:
        std::filesystem::create_directory(SettingsFile());
        break;
      case Unsaveable::OverTheBound:
      case Unsaveable::AtTheBound: {
        // A valid file of the bound's size whose save would add the window's keys.
        const std::size_t size = GetParam() == Unsaveable::AtTheBound ? kBound : kBound + 1;
        std::ofstream file(SettingsFile(), std::ios::binary);
        const std::string head = "[Padding]\r\nx=";
        file << head << std::string(size - head.size() - 2, 'a') << "\r\n";
        break;
      }
      case Unsaveable::Fifo:
#if defined(_WIN32)
        GTEST_SKIP() << "no FIFO in a Windows folder";
#else
        ASSERT_EQ(::mkfifo(SettingsFile().c_str(), 0600), 0);
#endif
        break;
    }
    Open();
    frmMain_->Form().Show();
    boxes_.clear();  // what the start said of the file
  }
};

TEST_P(UnsaveableTest, TheCloseSaysWhyAndLeavesWhenTheUserSaysYes) {
  Type("comboUserName", "alice");
  Click("cmdEnd");
  ASSERT_EQ(boxes_.size(), 1u);
  // The cause is the one the save found: a folder or a FIFO is no regular file, and a file
  // at the bound would be pushed over it.
  const char* cause = GetParam() == Unsaveable::Folder || GetParam() == Unsaveable::Fifo
                          ? "通常のファイルではありません"
                          : "16 MiB を超えます";
  EXPECT_EQ(boxes_[0].text, ShownPath(SettingsFile()) + " に書き込めません (" + cause +
                                ")。\n設定を保存せずに終了しますか?");
  EXPECT_EQ(boxes_[0].icon, BoxIcon::Warning);
  EXPECT_EQ(boxes_[0].buttonCount, 2);
  EXPECT_TRUE(window_.WindowVisible());  // No keeps the window

  window_.AnswerYesNo(true);
  Click("cmdEnd");
  EXPECT_EQ(boxes_.size(), 2u);
  EXPECT_FALSE(window_.WindowVisible());
  EXPECT_EQ(access_->IniFile(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, UnsaveableTest,
                         testing::Values(Unsaveable::Folder, Unsaveable::OverTheBound,
                                         Unsaveable::AtTheBound, Unsaveable::Fifo),
                         [](const auto& param) { return std::string(NameOf(param.param)); });

TEST_F(StayingTest, HelpWithoutAnyViewerSaysThatNoneWasFound) {
  const auto page = folder_.path() / "Tolvane.html";
  std::ofstream(page) << "<html></html>";
  window_.SetViewerFound(false);
  window_.TriggerMenu("menuMainHelpHelp");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text,
            "ヘルプ ファイル " + ShownPath(page) +
                " を表示するブラウザーが見つかりません。ブラウザーをインストールしてください");
}

}  // namespace
}  // namespace tolvane::test
