#include <algorithm>
#include <filesystem>

#include "text/cp932.h"

#include "tests/app/gated_server.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/case_name.h"

namespace tolvane::test {
namespace {

const char kLastUpdate[] = "最終更新 2026年12月15日 09時05分07秒";
const char kNever[] = "最終更新 0000年00月00日 00時00分00秒";

// Automatic running against a loopback service; the minute timer is ticked by the test
// and the local time is fixed.
class AutoRunTest : public MainWindowTest {
 protected:
  void SetUp() override {
    Open();
    access_->SetClock([] { return TDateTime{2026, 12, 15, 9, 5, 7}; });
    frmMain_->Form().Show();
    Type("comboCheckURL", gate_.server().BaseUrl() + "/r.cgi");
    Type("comboUserName", "alice");
  }

  void Tick() { app_.Dispatch(access_->timerAutoRun().OnTimer); }
  std::size_t Requests() { return gate_.server().RequestHeads().size(); }
  std::string LastUpdate() { return Caption("labelLastUpdate"); }

  void ExpectStopped() {
    EXPECT_FALSE(access_->AutoRunning());
    EXPECT_FALSE(access_->AutoMode());
    EXPECT_FALSE(access_->timerAutoRun().Enabled());
    EXPECT_EQ(Caption("cmdRunAuto"), "開始");
    EXPECT_TRUE(window_.IsEnabled("cmdManualSet"));
    EXPECT_TRUE(window_.WindowTitle().starts_with("Tolvane Version "));
  }

  GatedServer gate_{"HTTP/1.0 200 OK\r\n\r\n203.0.113.7,abc"};
};

TEST_F(AutoRunTest, StartSendsThePairAtOnceAndShowsTheRunningState) {
  window_.SetNotificationArea(true);
  Type("txtInterval", "10");
  Click("cmdRunAuto");
  // Tucked away into the icon: the window leaves the screen.
  EXPECT_FALSE(window_.WindowVisible());
  const auto heads = gate_.server().RequestHeads();
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_TRUE(heads[0].starts_with("GET /r.cgi?set=alice "));
  EXPECT_TRUE(heads[1].starts_with("GET /r.cgi?get=alice "));
  EXPECT_EQ(TextOf("txtIPAddress"), "203.0.113.7");
  EXPECT_EQ(LastUpdate(), kLastUpdate);
  EXPECT_EQ(window_.WindowTitle(), "間隔 10分で実行中．．．");
  EXPECT_EQ(rtl::Utf8FromCp932(app_.Title()).value(), "間隔 10分で実行中．．．");
  ASSERT_TRUE(window_.TrayIcon().has_value());
  EXPECT_EQ(window_.TrayIcon()->tip, "間隔 10分で実行中．．．");
  EXPECT_EQ(Caption("cmdRunAuto"), "中止");
  EXPECT_FALSE(window_.IsEnabled("cmdManualSet"));
  EXPECT_FALSE(window_.IsEnabled("cmdEnd"));
  EXPECT_TRUE(window_.IsEnabled("cmdRunAuto"));
  EXPECT_TRUE(access_->AutoRunning());
  EXPECT_TRUE(access_->AutoMode());
  EXPECT_TRUE(access_->Minimized());
  EXPECT_TRUE(access_->timerAutoRun().Enabled());
  EXPECT_EQ(access_->timerAutoRun().Interval(), 60000);
  EXPECT_EQ(access_->UserData().Interval, 10);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(AutoRunTest, StopRestoresTheWindowAndAStartMinimisesAgain) {
  Click("cmdRunAuto");
  Click("cmdRunAuto");
  ExpectStopped();
  EXPECT_FALSE(access_->Minimized());
  EXPECT_EQ(LastUpdate(), kLastUpdate);
  EXPECT_EQ(TextOf("txtIPAddress"), "203.0.113.7");
  ASSERT_TRUE(window_.TrayIcon().has_value());
  EXPECT_TRUE(window_.TrayIcon()->tip.starts_with("Tolvane Version "));
  Click("cmdRunAuto");
  EXPECT_TRUE(access_->Minimized());
  EXPECT_EQ(Requests(), 4u);
}

struct TickCase {
  const char* interval;
  int ticks;
  std::vector<int> due;  // the ticks on which a pair is sent
  int restartAfter = 0;  // the tick after which 中止 and 開始 are clicked (0: none)
};

void PrintTo(const TickCase& c, std::ostream* os) {
  *os << "interval " << c.interval << ", " << c.ticks << " ticks";
  if (c.restartAfter != 0) *os << ", restarted after tick " << c.restartAfter;
}

class TickTest : public AutoRunTest, public testing::WithParamInterface<TickCase> {};

TEST_P(TickTest, SendsThePairOnEveryDueTick) {
  Type("txtInterval", GetParam().interval);
  Click("cmdRunAuto");
  ASSERT_EQ(Requests(), 2u);
  std::size_t pairs = 1;
  for (int tick = 1; tick <= GetParam().ticks; ++tick) {
    Tick();
    const auto& due = GetParam().due;
    if (std::find(due.begin(), due.end(), tick) != due.end()) ++pairs;
    EXPECT_EQ(Requests(), 2 * pairs) << "after tick " << tick;
    if (tick == GetParam().restartAfter) {
      Click("cmdRunAuto");
      Click("cmdRunAuto");
      ++pairs;  // a start sends the pair at once
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Intervals, TickTest,
                         testing::Values(TickCase{"1", 3, {1, 2, 3}}, TickCase{"2", 5, {2, 4}},
                                         TickCase{"0", 2, {1, 2}}, TickCase{"-3", 2, {1, 2}},
                                         TickCase{"05", 10, {5, 10}}, TickCase{"+5", 6, {5}},
                                         TickCase{"$0A", 10, {10}},
                                         // A new run counts its minutes from its own start.
                                         TickCase{"2", 2, {}, 1}, TickCase{"2", 4, {3}, 1}),
                         tolvane::test::PrintedCaseName());

// A tick already on its way when the run stopped sends nothing and keeps the timer off.
TEST_F(AutoRunTest, TickAfterAStopSwitchesTheTimerOff) {
  Type("txtInterval", "1");
  Click("cmdRunAuto");
  Click("cmdRunAuto");
  Tick();
  EXPECT_FALSE(access_->timerAutoRun().Enabled());
  EXPECT_EQ(Requests(), 2u);
}

TEST_F(AutoRunTest, CloseIsRefusedWhileRunning) {
  window_.SetNotificationArea(true);  // an icon is shown only where an area shows it
  Click("cmdRunAuto");
  frmMain_->Form().Close();
  EXPECT_TRUE(access_->AutoRunning());
  EXPECT_TRUE(access_->timerAutoRun().Enabled());
  EXPECT_TRUE(boxes_.empty());
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
  EXPECT_TRUE(window_.TrayIcon().has_value());
}

struct RefusalCase {
  const char* title;
  const char* url;
  const char* name;
  const char* interval;
  const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.title; }

class StartRefusalTest : public AutoRunTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(StartRefusalTest, AnswersAndChangesNothingElse) {
  const RefusalCase& c = GetParam();
  Type("comboCheckURL", c.url);
  Type("comboUserName", c.name);
  Type("txtInterval", c.interval);
  Click("cmdRunAuto");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, c.message);
  EXPECT_EQ(boxes_[0].icon, BoxIcon::None);
  ExpectStopped();
  EXPECT_EQ(LastUpdate(), kNever);
  EXPECT_EQ(access_->UserData().CheckURL, c.url);
  EXPECT_EQ(access_->UserData().UserName, c.name);
  EXPECT_EQ(access_->UserData().Interval, 60);
  EXPECT_EQ(Requests(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, StartRefusalTest,
    testing::Values(
        RefusalCase{"BothEmpty", "", "", "5", "URLが指定されていません"},
        RefusalCase{"NoName", "http://127.0.0.1:9/", "", "5", "ユーザー名が指定されていません"},
        RefusalCase{"BadInterval", "http://127.0.0.1:9/", "a", "6O", "間隔が異常です"},
        RefusalCase{"TrailingBlank", "http://127.0.0.1:9/", "a", "5 ", "間隔が異常です"}),
    [](const auto& param) { return std::string(param.param.title); });

// A click on 中止 while the first run waits stops automatic running once the request in
// progress ends; the get request is not sent any more.
TEST_F(AutoRunTest, StopDuringTheFirstRunStopsWhenTheRequestEnds) {
  gate_.Shut();
  window_.Later([this] {
    ASSERT_TRUE(gate_.server().WaitForRequests(1, std::chrono::seconds(10)));
    EXPECT_EQ(Caption("cmdRunAuto"), "中止");
    Click("cmdRunAuto");
    gate_.Open();
  });
  Click("cmdRunAuto");
  ExpectStopped();
  EXPECT_EQ(Requests(), 1u);
  EXPECT_EQ(LastUpdate(), kLastUpdate);
  EXPECT_FALSE(access_->Minimized());
}

// The window called forward from the icon while the first pair waits stays in front once
// the pair is done: the run minimises only a window that no one asked to see.
TEST_F(AutoRunTest, AWindowCalledForwardDuringTheFirstPairStays) {
  window_.SetNotificationArea(true);
  gate_.Shut();
  window_.Later([this] {
    ASSERT_TRUE(gate_.server().WaitForRequests(1, std::chrono::seconds(10)));
    window_.ClickTrayIcon(TrayClick::DoubleClick);
    gate_.Open();
  });
  Click("cmdRunAuto");
  EXPECT_EQ(Requests(), 2u);
  EXPECT_TRUE(access_->AutoRunning());
  EXPECT_TRUE(window_.WindowVisible());
  EXPECT_FALSE(window_.WindowMinimized());
  // The next start minimises as ever.
  Click("cmdRunAuto");
  Click("cmdRunAuto");
  EXPECT_FALSE(window_.WindowVisible());
}

// A tick while a timed run waits is not counted and sends nothing; a click on 中止 then
// stops once the request in progress ends.
TEST_F(AutoRunTest, TickAndStopDuringATimedRun) {
  Type("txtInterval", "1");
  Click("cmdRunAuto");
  ASSERT_EQ(Requests(), 2u);
  gate_.Shut();
  window_.Later([this] {
    ASSERT_TRUE(gate_.server().WaitForRequests(3, std::chrono::seconds(10)));
    Tick();
    EXPECT_EQ(access_->ElapsedMinutes(), 1);
    Click("cmdRunAuto");
    gate_.Open();
  });
  Tick();
  ExpectStopped();
  EXPECT_EQ(Requests(), 3u);
}

// The window may close while the first run waits (it is not running yet): the request in
// progress ends, and then nothing more is sent, switched on or shown.
TEST_F(AutoRunTest, CloseDuringTheFirstRunEndsItWithTheRequestInProgress) {
  gate_.Shut();
  window_.Later([this] {
    ASSERT_TRUE(gate_.server().WaitForRequests(1, std::chrono::seconds(10)));
    frmMain_->Form().Close();
    gate_.Open();
  });
  Click("cmdRunAuto");
  EXPECT_EQ(Requests(), 1u);
  EXPECT_FALSE(access_->timerAutoRun().Enabled());
  EXPECT_FALSE(window_.WindowVisible());
  EXPECT_TRUE(boxes_.empty());
  EXPECT_TRUE(std::filesystem::exists(SettingsFile()));
}

// A start while a manual request waits holds the run's first pair: it is sent once that
// request ends, and only then is the time noted and the program minimised.
TEST_F(AutoRunTest, StartDuringAManualRequestSendsThePairWhenItEnds) {
  Type("txtInterval", "1");
  gate_.Shut();
  window_.Later([this] {
    ASSERT_TRUE(gate_.server().WaitForRequests(1, std::chrono::seconds(10)));
    Click("cmdRunAuto");
    EXPECT_EQ(Requests(), 1u);
    EXPECT_EQ(LastUpdate(), kNever);
    EXPECT_EQ(Caption("cmdRunAuto"), "中止");
    EXPECT_FALSE(access_->timerAutoRun().Enabled());
    gate_.Open();
  });
  Click("cmdManualGet");
  const auto heads = gate_.server().RequestHeads();
  ASSERT_EQ(heads.size(), 3u);
  EXPECT_TRUE(heads[1].starts_with("GET /r.cgi?set=alice "));
  EXPECT_TRUE(heads[2].starts_with("GET /r.cgi?get=alice "));
  EXPECT_EQ(LastUpdate(), kLastUpdate);
  EXPECT_EQ(TextOf("txtStatus"), "203.0.113.7,abc");
  EXPECT_TRUE(access_->AutoRunning());
  EXPECT_TRUE(access_->Minimized());
  EXPECT_TRUE(access_->timerAutoRun().Enabled());
  EXPECT_TRUE(boxes_.empty());
  Tick();
  EXPECT_EQ(Requests(), 5u);
}

// 中止 before the held pair was sent: nothing of the run is sent and no time is noted.
TEST_F(AutoRunTest, StopBeforeAHeldPairIsSentSendsNothing) {
  gate_.Shut();
  window_.Later([this] {
    ASSERT_TRUE(gate_.server().WaitForRequests(1, std::chrono::seconds(10)));
    Click("cmdRunAuto");
    Click("cmdRunAuto");
    gate_.Open();
  });
  Click("cmdManualSet");
  ExpectStopped();
  EXPECT_EQ(Requests(), 1u);
  EXPECT_EQ(LastUpdate(), kNever);
  EXPECT_FALSE(access_->Minimized());
}

// A close while the first pair is held for a manual request: the window goes, and nothing of
// the run is sent after the manual request.
TEST_F(AutoRunTest, CloseWhileTheFirstPairIsHeldSendsNothingMore) {
  gate_.Shut();
  window_.Later([this] {
    ASSERT_TRUE(gate_.server().WaitForRequests(1, std::chrono::seconds(10)));
    Click("cmdRunAuto");
    frmMain_->Form().Close();
    gate_.Open();
  });
  Click("cmdManualSet");
  EXPECT_FALSE(window_.WindowVisible());
  EXPECT_EQ(Requests(), 1u);
  EXPECT_FALSE(access_->timerAutoRun().Enabled());
  EXPECT_EQ(LastUpdate(), kNever);
}

// A failure status in a run is shown as one and leaves no earlier address behind.
TEST_F(AutoRunTest, AFailureStatusInARunIsShownAndEmptiesTheAddress) {
  LoopbackServer missing(LoopbackServer::Respond("HTTP/1.0 404 Not Found\r\n\r\nNG"));
  Type("comboCheckURL", missing.BaseUrl() + "/r.cgi");
  access_->txtIPAddress().SetText("198.51.100.1");
  Click("cmdRunAuto");
  EXPECT_EQ(missing.RequestHeads().size(), 2u);
  EXPECT_EQ(TextOf("txtStatus"), "NG:サーバーがエラーを返しました(HTTP 404): NG");
  EXPECT_EQ(TextOf("txtIPAddress"), "");
  EXPECT_EQ(LastUpdate(), kLastUpdate);
  EXPECT_TRUE(access_->AutoRunning());
}

}  // namespace
}  // namespace tolvane::test
