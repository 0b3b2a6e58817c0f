// The window over both families: both addresses and replies in its boxes, a family's failure
// named there and in the icon's tip, and the unattended start from settings that say both.
#include <chrono>
#include <optional>
#include <string>

#include "tests/app/main_window_fixture.h"
#include "tests/support/dual_stack_name.h"
#include "tests/support/scratch_dir.h"

namespace tolvane::test {
namespace {

using Offer = DualStackName::Offer;

// Answers as the reference service does, with the address of the family it serves.
LoopbackServer::Handler ServiceAt(std::string address) {
  return [address](LoopbackServer::Connection& connection) {
    const bool set = connection.RequestHead().find("?set=") != std::string::npos;
    connection.Send("HTTP/1.0 200 OK\r\n\r\n" + (set ? "OK " + address : address + ",t"));
  };
}

class BothFamiliesWindowTest : public MainWindowTest {
 protected:
  explicit BothFamiliesWindowTest(std::vector<AnsiString> params = {})
      : MainWindowTest(ProgramVersionSource(), std::move(params)) {}

  void SetUp() override {
    WriteFileBytes(SettingsFile().string(), "[System]\r\nAddressFamily=both\r\n");
    window_.SetNotificationArea(true);
    Open();
  }

  // False when this machine has no IPv6 loopback.
  bool Serve(Offer ipv6Offer = Offer::Served) {
    try {
      name_.emplace(ServiceAt("203.0.113.7"), ServiceAt("2001:db8::7"), Offer::Served, ipv6Offer);
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }

  std::optional<DualStackName> name_;
};

TEST_F(BothFamiliesWindowTest, ShowsBothRepliesAndBothAddressesIPv4First) {
  if (!Serve()) GTEST_SKIP() << "no IPv6 loopback";
  frmMain_->Form().Show();
  Type("comboCheckURL", DualStackName::Url());
  Type("comboUserName", "alice");
  Click("cmdManualSet");
  EXPECT_EQ(TextOf("txtStatus"), "IPv4: OK 203.0.113.7 | IPv6: OK 2001:db8::7");
  EXPECT_EQ(TextOf("txtIPAddress"), "");
  Click("cmdManualGet");
  EXPECT_EQ(TextOf("txtStatus"), "IPv4: 203.0.113.7,t | IPv6: 2001:db8::7,t");
  EXPECT_EQ(TextOf("txtIPAddress"), "IPv4: 203.0.113.7 | IPv6: 2001:db8::7");
  EXPECT_TRUE(boxes_.empty());
}

// A line without IPv6: the IPv6 requests fail at once and say so, the IPv4 results still
// show, and the hidden window's icon warns with the failed family's text.
TEST_F(BothFamiliesWindowTest, AFamilyWithoutARouteFailsAtOnceAndWarnsTheIcon) {
  if (!Serve(Offer::Refused)) GTEST_SKIP() << "no IPv6 loopback";
  frmMain_->Form().Show();
  Type("comboCheckURL", DualStackName::Url());
  Type("comboUserName", "alice");
  Type("txtInterval", "1");
  const auto start = std::chrono::steady_clock::now();
  Click("cmdRunAuto");
  // Far less than the request's time-out of 20 seconds: nothing waited for it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  ASSERT_TRUE(access_->AutoRunning());
  ASSERT_FALSE(window_.WindowVisible());
  const auto icon = window_.TrayIcon();
  ASSERT_TRUE(icon.has_value());
  EXPECT_TRUE(icon->warning);
  EXPECT_EQ(icon->tip, "IPv6: NG:ネットワークへの接続状況を確認してください");
  EXPECT_EQ(TextOf("txtStatus"),
            "IPv4: 203.0.113.7,t | IPv6: NG:ネットワークへの接続状況を確認してください");
  EXPECT_EQ(TextOf("txtIPAddress"), "IPv4: 203.0.113.7 | IPv6: ");
  EXPECT_EQ(name_->ipv4().RequestHeads().size(), 2u);
}

// The window has no control for the family: a close keeps the file's value, both, as it
// keeps a value that it does not know (as a copy older than both meets it).
TEST_F(BothFamiliesWindowTest, ACloseKeepsTheFamilyOfTheSettingsFile) {
  Type("comboUserName", "alice");
  frmMain_->Form().Close();
  const std::string text = FileBytes(SettingsFile().string()).value_or("");
  EXPECT_NE(text.find("AddressFamily=both\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Username=alice\r\n"), std::string::npos) << text;
}

class StartedUnattendedOverBoth : public BothFamiliesWindowTest {
 protected:
  StartedUnattendedOverBoth()
      : BothFamiliesWindowTest({"/I10", "/Nalice", "/U" + DualStackName::Url()}) {}

  void SetUp() override {
    served_ = Serve();
    if (!served_) GTEST_SKIP() << "no IPv6 loopback";
    BothFamiliesWindowTest::SetUp();
    if (frmMain_->IsAutoMode()) frmMain_->StartAutoRun();
  }

  bool served_ = false;
};

TEST_F(StartedUnattendedOverBoth, RegistersBothFamilies) {
  EXPECT_FALSE(window_.WindowVisible());
  for (const LoopbackServer* server : {&name_->ipv4(), &name_->ipv6()}) {
    const auto heads = server->RequestHeads();
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_TRUE(heads[0].starts_with("GET /r.cgi?set=alice "));
    EXPECT_TRUE(heads[1].starts_with("GET /r.cgi?get=alice "));
  }
  EXPECT_FALSE(window_.TrayIcon()->warning);
  window_.ClickTrayIcon(TrayClick::DoubleClick);
  EXPECT_EQ(TextOf("txtIPAddress"), "IPv4: 203.0.113.7 | IPv6: 2001:db8::7");
}

}  // namespace
}  // namespace tolvane::test
