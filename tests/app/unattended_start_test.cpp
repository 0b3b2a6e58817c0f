/*
 * Starts the program with command-line switches against a loopback service and checks whether it
 * runs hidden or opens an ordinary window. The fixture adds the service's address as a /U switch,
 * opens the window and starts the run only if the window reports automatic mode. Each derived
 * class supplies its own switches, or a settings file, and its test then reads the boxes, the
 * fields and the requests the service received.
 */
#include "tests/app/main_window_fixture.h"
#include "tests/support/loopback_server.h"

namespace tolvane::test {
namespace {

// The service, made before the window so that its address can go on the command line.
struct ServiceFirst {
  // Every request gets this same reply; the part before the comma is what the address field shows
  // later.
  LoopbackServer service{LoopbackServer::Respond("HTTP/1.0 200 OK\r\n\r\n203.0.113.7,abc")};
};

// A start with switches, as the program entry makes it: the window, then the first run when
// the switches ask for it.
class UnattendedStartTest : public ServiceFirst, public MainWindowTest {
 protected:
  // The values in unholdable travel apart as plain strings because an AnsiString in code page 932
  // could not carry them. ServiceFirst stands first among the bases so that the service exists
  // when its address is needed.
  explicit UnattendedStartTest(std::vector<AnsiString> switches,
                               std::vector<std::string> unholdable = {})
      : MainWindowTest(ProgramVersionSource(), WithUrl(std::move(switches)),
                       std::move(unholdable)) {}

  void SetUp() override {
    window_.SetNotificationArea(true);
    Open();
    // Asked only after Open(), when the switches have been judged. The form is not shown here, so
    // a visible window in a test comes from the program itself.
    if (frmMain_->IsAutoMode()) frmMain_->StartAutoRun();
  }

  // The address goes last, so a class that passes two switches starts the program with three.
  std::vector<AnsiString> WithUrl(std::vector<AnsiString> switches) {
    switches.push_back("/U" + service.BaseUrl() + "/r.cgi");
    return switches;
  }
};

class StartedUnattended : public UnattendedStartTest {
 protected:
  StartedUnattended() : UnattendedStartTest({"/I10", "/Nalice"}) {}
};

TEST_F(StartedUnattended, RunsHiddenWithOnlyTheIconAndShowsTheRunOnADoubleClick) {
  EXPECT_FALSE(app_.ShowMainForm);
  EXPECT_FALSE(window_.WindowVisible());
  const auto heads = service.RequestHeads();
  // One pair has finished by the time SetUp returns: first the set, then the get, both for the
  // name given by /N.
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_TRUE(heads[0].starts_with("GET /r.cgi?set=alice "));
  EXPECT_TRUE(heads[1].starts_with("GET /r.cgi?get=alice "));
  EXPECT_TRUE(access_->AutoRunning());
  EXPECT_TRUE(access_->timerAutoRun().Enabled());
  ASSERT_TRUE(window_.TrayIcon().has_value());
  EXPECT_EQ(window_.TrayIcon()->tip, "間隔 10分で実行中．．．");
  EXPECT_TRUE(boxes_.empty());

  // The run went on without a window, so the double click must bring up one that already shows the
  // running state.
  window_.ClickTrayIcon(TrayClick::DoubleClick);
  EXPECT_TRUE(window_.WindowVisible());
  EXPECT_EQ(window_.WindowTitle(), "間隔 10分で実行中．．．");
  EXPECT_EQ(Caption("cmdRunAuto"), "中止");
  EXPECT_FALSE(window_.IsEnabled("comboUserName"));
  // This button stays enabled while the name field is locked, because it now stops the run.
  EXPECT_TRUE(window_.IsEnabled("cmdRunAuto"));
  EXPECT_EQ(TextOf("comboUserName"), "alice");
  EXPECT_EQ(TextOf("txtInterval"), "10");
  EXPECT_EQ(TextOf("txtIPAddress"), "203.0.113.7");
}

class StartedWithABadInterval : public UnattendedStartTest {
 protected:
  // The last character is the letter O, not a zero, so the interval is no number.
  StartedWithABadInterval() : UnattendedStartTest({"/I1O", "/Nalice"}) {}
};

TEST_F(StartedWithABadInterval, SaysSoAndOpensAnOrdinaryWindow) {
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "間隔が異常です");
  EXPECT_FALSE(frmMain_->IsAutoMode());
  EXPECT_TRUE(app_.ShowMainForm);
  // The name and the address were good, yet the bad interval alone keeps every request back.
  EXPECT_TRUE(service.RequestHeads().empty());
  EXPECT_EQ(TextOf("comboUserName"), "alice");
  // The refused value leaves the interval at 60, while the name beside it is still taken.
  EXPECT_EQ(TextOf("txtInterval"), "60");
  EXPECT_TRUE(window_.IsEnabled("cmdManualSet"));
  ASSERT_TRUE(window_.TrayIcon().has_value());
  EXPECT_TRUE(window_.TrayIcon()->visible);
}

// A switch that code page 932 cannot hold is refused as a bad /I is: its message, no
// unattended start, and the other switches still read.
class StartedWithAnUnholdableName : public UnattendedStartTest {
 protected:
  // The é has no place in code page 932, so the name goes in the second list.
  StartedWithAnUnholdableName() : UnattendedStartTest({"/I10"}, {"/NJosé"}) {}
};

TEST_F(StartedWithAnUnholdableName, SaysSoAndOpensAnOrdinaryWindow) {
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "使用できない文字が含まれています");
  EXPECT_EQ(boxes_[0].caption, "Tolvane");
  EXPECT_FALSE(frmMain_->IsAutoMode());
  EXPECT_TRUE(app_.ShowMainForm);
  EXPECT_TRUE(service.RequestHeads().empty());
  // The refused name is left empty rather than shown with a replacement character, and /I10 still
  // counts.
  EXPECT_EQ(TextOf("comboUserName"), "");
  EXPECT_EQ(TextOf("txtInterval"), "10");
}

// Valid /I and /N, and one switch refused: nothing starts unattended.
class StartedWithAnUnholdableUrl : public UnattendedStartTest {
 protected:
  // The fixture still adds the service's good address, so a full set of valid switches is present
  // and only the refused one can stop the start.
  StartedWithAnUnholdableUrl()
      : UnattendedStartTest({"/I10", "/Nalice"}, {"/Uhttp://é.example/"}) {}
};

TEST_F(StartedWithAnUnholdableUrl, StartsNothing) {
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "使用できない文字が含まれています");
  EXPECT_FALSE(frmMain_->IsAutoMode());
  EXPECT_FALSE(access_->AutoRunning());
  EXPECT_TRUE(app_.ShowMainForm);
  EXPECT_TRUE(service.RequestHeads().empty());
  EXPECT_EQ(TextOf("comboUserName"), "alice");
}

// A transport setting no request can use is named, and nothing starts unattended.
class StartedWithAnUnknownFamily : public UnattendedStartTest {
 protected:
  StartedWithAnUnknownFamily() : UnattendedStartTest({"/I10", "/Nalice"}) {}
  void SetUp() override {
    // The file has to be in place before the base SetUp opens the window, or the start would not
    // see the setting.
    WriteFileBytes(SettingsFile().string(), "[System]\r\nAddressFamily=dual\r\n");
    UnattendedStartTest::SetUp();
  }
};

TEST_F(StartedWithAnUnknownFamily, SaysSoAndStartsNothing) {
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "設定ファイルの AddressFamily の値が異常です");
  EXPECT_FALSE(frmMain_->IsAutoMode());
  EXPECT_FALSE(access_->AutoRunning());
  EXPECT_TRUE(app_.ShowMainForm);
  EXPECT_TRUE(service.RequestHeads().empty());
}

class StartedWithThreeSwitches : public UnattendedStartTest {
 protected:
  // With the address added there are four switches, and /N is given twice.
  StartedWithThreeSwitches() : UnattendedStartTest({"/I10", "/Nalice", "/Nbob"}) {}
};

TEST_F(StartedWithThreeSwitches, OpensTheWindowWithTheSwitchValues) {
  EXPECT_FALSE(frmMain_->IsAutoMode());
  EXPECT_TRUE(app_.ShowMainForm);
  // Unlike the refused switches above, a repeated one brings no message; the window just opens.
  EXPECT_TRUE(boxes_.empty());
  EXPECT_TRUE(service.RequestHeads().empty());
  // The later of the two /N values wins.
  EXPECT_EQ(TextOf("comboUserName"), "bob");
  EXPECT_EQ(TextOf("txtInterval"), "10");
  EXPECT_EQ(TextOf("comboCheckURL"), service.BaseUrl() + "/r.cgi");
}

}  // namespace
}  // namespace tolvane::test
