/*
 * Types into the window's boxes, clicks its buttons and checks three sides of the outcome: the
 * message boxes, the status and address boxes, and the request heads that a loopback server
 * recorded. Tests that need a return value call the request methods directly instead of clicking.
 * A click returns once its request has ended, so the checks follow it without any waiting. The
 * outcomes to tell apart are a successful reply, an HTTP failure status and no HTTP reply at all,
 * because they treat the address box differently.
 */
#include "http/http_error.h"
#include "http/name_lookup.h"
#include "tests/app/gated_server.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/loopback_server.h"

namespace tolvane::test {
namespace {

// Stands for every failure without an HTTP reply. A reply with a failure status gets another text,
// which names the status and carries the body.
const char kNg[] = "NG:ネットワークへの接続状況を確認してください";
// Ends the headers, so a test appends the body directly. No length is given; in HTTP/1.0 such a
// body runs until the connection closes.
const std::string kOk = "HTTP/1.0 200 OK\r\n\r\n";

// The url is only a path, put behind the server's base address at run time because the port is not
// known here; an empty one leaves the box empty.
struct MissingInputCase {
  const char* title;
  const char* url;
  const char* name;
  const char* message;
};

class MissingInputTest : public MainWindowTest,
                         public testing::WithParamInterface<MissingInputCase> {};

// Both buttons must refuse alike, so each case runs through the two of them against one server.
TEST_P(MissingInputTest, AnswersWithOneMessageAndSendsNothing) {
  LoopbackServer server(LoopbackServer::Respond(kOk + "OK"));
  const MissingInputCase& c = GetParam();
  for (const char* button : {"cmdManualSet", "cmdManualGet"}) {
    // The boxes pile up across clicks; without this the second button would be judged by the first
    // one's message too.
    boxes_.clear();
    Type("comboCheckURL", c.url[0] ? server.BaseUrl() + c.url : "");
    Type("comboUserName", c.name);
    Click(button);
    ASSERT_EQ(boxes_.size(), 1u) << button;
    EXPECT_EQ(boxes_[0].text, c.message);
    EXPECT_EQ(boxes_[0].caption, "Tolvane");
    EXPECT_EQ(boxes_[0].icon, BoxIcon::None);
    EXPECT_EQ(boxes_[0].buttonCount, 1);
    // The boxes' texts are taken before the test, untrimmed.
    EXPECT_EQ(access_->UserData().UserName, c.name);
  }
  // Checked after both clicks, so a request from either button would show here.
  EXPECT_TRUE(server.RequestHeads().empty());
  EXPECT_EQ(TextOf("txtStatus"), "");
}

// BothEmpty expects the message about the URL, which fixes the order of the checks: URL first,
// then user name.
INSTANTIATE_TEST_SUITE_P(
    Boxes, MissingInputTest,
    testing::Values(MissingInputCase{"BothEmpty", "", "", "URLが指定されていません"},
                    MissingInputCase{"NoUrl", "", "alice", "URLが指定されていません"},
                    MissingInputCase{"NoName", "/r.cgi", "", "ユーザー名が指定されていません"}),
    [](const auto& param) { return std::string(param.param.title); });

struct BadSettingCase {
  const char* title;
  const char* line;  // of [System]; one that ends in "=" names the settings file itself
  const char* message;
};

class BadTransportSettingTest : public MainWindowTest,
                                public testing::WithParamInterface<BadSettingCase> {
 protected:
  // Keeps the window closed until the test has written its settings file, which is read on
  // opening.
  void SetUp() override {}
};

// A setting no request can use is named, before anything is sent, by each button that
// would send.
TEST_P(BadTransportSettingTest, IsNamedAndNothingIsSent) {
  LoopbackServer server(LoopbackServer::Respond(kOk + "OK"));
  std::string line = GetParam().line;
  // "CAFile=" becomes the path of the settings file itself: a file that exists and can be read but
  // holds no certificate, unlike no-such-ca.pem, which fails for being absent.
  if (line.ends_with('=')) line += SettingsFile().string();
  WriteFileBytes(SettingsFile().string(), "[System]\r\n" + line + "\r\n");
  Open();
  for (const char* button : {"cmdManualSet", "cmdManualGet", "cmdRunAuto"}) {
    boxes_.clear();
    Type("comboCheckURL", server.BaseUrl() + "/r.cgi");
    Type("comboUserName", "alice");
    Click(button);
    ASSERT_EQ(boxes_.size(), 1u) << button;
    EXPECT_EQ(boxes_[0].text, GetParam().message);
    EXPECT_EQ(boxes_[0].caption, "Tolvane");
  }
  EXPECT_TRUE(server.RequestHeads().empty());
  EXPECT_EQ(TextOf("txtStatus"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, BadTransportSettingTest,
    testing::Values(BadSettingCase{"UnknownFamily", "AddressFamily=dual",
                                   "設定ファイルの AddressFamily の値が異常です"},
                    BadSettingCase{"MissingCaFile", "CAFile=no-such-ca.pem",
                                   "設定ファイルの CAFile の値が異常です"},
                    BadSettingCase{"CaFileWithoutACertificate",
                                   "CAFile=", "設定ファイルの CAFile の値が異常です"}),
    [](const auto& param) { return std::string(param.param.title); });

// The response is a std::string and not a char pointer because one case carries a NUL inside its
// body.
struct ReplyCase {
  const char* title;
  const char* button;
  std::string response;
  std::string status;   // shown afterwards; the earlier text stays where nothing is shown
  std::string address;  // as above
};

// Put into the boxes before the click. A case that expects one of them back shows that the box was
// left alone, which an empty start could not tell from a box that was emptied.
const char kEarlierStatus[] = "earlier status";
const char kEarlierAddress[] = "198.51.100.1";

// GoogleTest finds these by the argument's type; without them it would print a failing parameter
// as raw bytes.
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.title; }
void PrintTo(const MissingInputCase& c, std::ostream* os) { *os << c.title; }

class ReplyTest : public MainWindowTest, public testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyTest, ShowsTheOutcome) {
  const ReplyCase& c = GetParam();
  LoopbackServer server(LoopbackServer::Respond(c.response));
  access_->txtStatus().SetText(kEarlierStatus);
  access_->txtIPAddress().SetText(kEarlierAddress);
  Type("comboCheckURL", server.BaseUrl() + "/cgi-bin/reg.cgi");
  Type("comboUserName", "alice");
  Click(c.button);
  EXPECT_EQ(TextOf("txtStatus"), c.status);
  EXPECT_EQ(TextOf("txtIPAddress"), c.address);
  EXPECT_TRUE(boxes_.empty());
  // Fatal on a mismatch, since the checks below index the first head.
  ASSERT_EQ(server.RequestHeads().size(), 1u);
  const std::string query = c.button == std::string("cmdManualSet") ? "?set=" : "?get=";
  // The space after the name ends the request target, so "alice" must be the whole value: "GET
  // /cgi-bin/reg.cgi?set=alice ".
  EXPECT_TRUE(server.RequestHeads()[0].starts_with("GET /cgi-bin/reg.cgi" + query + "alice "));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyTest,
    testing::Values(
        ReplyCase{"GetShowsReplyAndAddress", "cmdManualGet", kOk + "203.0.113.7,abc",
                  "203.0.113.7,abc", "203.0.113.7"},
        ReplyCase{"GetTrimsTheFirstField", "cmdManualGet", kOk + "203.0.113.7 , abc\r\n",
                  "203.0.113.7 , abc\r\n", "203.0.113.7"},
        ReplyCase{"GetOfThreeFieldsEmptiesTheAddress", "cmdManualGet", kOk + "1.2.3.4,a,b",
                  "1.2.3.4,a,b", ""},
        ReplyCase{"EmptyBodyEmptiesBothBoxes", "cmdManualGet", kOk, "", ""},
        ReplyCase{"BodyIsCutAtNul", "cmdManualGet", kOk + std::string("1.2.3.4\0,x", 10), "1.2.3.4",
                  ""},
        ReplyCase{"SetNeverTouchesTheAddress", "cmdManualSet", kOk + "9.9.9.9,x", "9.9.9.9,x",
                  kEarlierAddress},
        ReplyCase{"GetFailureStatusIsShownAndEmptiesTheAddress", "cmdManualGet",
                  "HTTP/1.0 404 Not Found\r\n\r\n1.2.3.4,x",
                  "NG:サーバーがエラーを返しました(HTTP 404): 1.2.3.4,x", ""},
        ReplyCase{"SetFailureStatusIsShownAndKeepsTheAddress", "cmdManualSet",
                  "HTTP/1.0 503 Service Unavailable\r\n\r\nbusy",
                  "NG:サーバーがエラーを返しました(HTTP 503): busy", kEarlierAddress},
        ReplyCase{"TheServicesReasonFollowsTheStatus", "cmdManualSet",
                  "HTTP/1.0 403 Forbidden\r\nContent-Type: text/plain; charset=Shift_JIS\r\n\r\n"
                  "wrong secret; nothing was recorded\r\n",
                  "NG:サーバーがエラーを返しました(HTTP 403): wrong secret; nothing was recorded",
                  kEarlierAddress},
        ReplyCase{"CloseWithoutAReplyIsAnError", "cmdManualGet", "", kNg, kEarlierAddress},
        ReplyCase{"ReplyThatIsNotHttpIsAnError", "cmdManualGet", "FOO\r\n\r\n1.2.3.4,x", kNg,
                  kEarlierAddress},
        ReplyCase{"JapaneseReplyReadsAsJapanese", "cmdManualGet", kOk + "\x93\x6f\x98\x5e,\x83\x5c",
                  "登録,ソ", "登録"}),
    [](const auto& param) { return std::string(param.param.title); });

TEST_F(MainWindowTest, TransportErrorsShowTheNgTextAndKeepTheAddress) {
  access_->txtIPAddress().SetText(kEarlierAddress);
  // Bounds the wait on the silent server below, which would otherwise last for the normal
  // time-out.
  access_->SetRequestTimeOut(300);
  // Accepts the request and never answers, so only the client's time-out ends it.
  LoopbackServer silent([](LoopbackServer::Connection& c) { c.WaitForClientClose(); });
  // Makes the lookup of the third URL fail here, whatever the machine's own resolver would answer.
  const http::ResolverOverride noSuchHost(
      [](const std::string& host, int) -> std::vector<http::SocketAddress> {
        throw EHttpError("No such host " + host);
      });
  const std::string urls[] = {"https://127.0.0.1/r.cgi", silent.BaseUrl() + "/r.cgi",
                              "http://no-such-host.example/r.cgi"};
  for (const std::string& url : urls) {
    // Each round leaves the NG text behind; without this reset the next round would pass even if
    // it wrote nothing.
    access_->txtStatus().SetText(kEarlierStatus);
    EXPECT_FALSE(access_->GetIPAddress(url, "alice")) << url;
    EXPECT_EQ(TextOf("txtStatus"), kNg) << url;
    EXPECT_EQ(TextOf("txtIPAddress"), kEarlierAddress) << url;
  }
}

// The success comes first, so the 1 after the second call cannot be a leftover. While a request
// waits the result is -1, as the test of the waiting window checks.
TEST_F(MainWindowTest, ResultTellsSuccessAndFailure) {
  LoopbackServer ok(LoopbackServer::Respond(kOk + "OK"));
  LoopbackServer missing(LoopbackServer::Respond("HTTP/1.0 404 Not Found\r\n\r\n"));
  EXPECT_TRUE(access_->SetIPAddress(ok.BaseUrl() + "/", "alice"));
  EXPECT_EQ(access_->HttpResult(), 0);
  EXPECT_FALSE(access_->SetIPAddress(missing.BaseUrl() + "/", "alice"));
  EXPECT_EQ(access_->HttpResult(), 1);
}

// The URL already has a query, and "?set=" is appended to it all the same. The name's leading
// space stays, and the Japanese letters go out as code page 932 bytes without percent-encoding.
TEST_F(MainWindowTest, SendsTheTypedTextsByteForByte) {
  LoopbackServer server(LoopbackServer::Respond(kOk + "OK"));
  Type("comboCheckURL", server.BaseUrl() + "/r.cgi?lang=ja");
  Type("comboUserName", " ユーザー名");
  Click("cmdManualSet");
  ASSERT_EQ(server.RequestHeads().size(), 1u);
  EXPECT_TRUE(server.RequestHeads()[0].starts_with(
      "GET /r.cgi?lang=ja?set= \x83\x86\x81\x5B\x83\x55\x81\x5B\x96\xBC HTTP/1.0\r\n"))
      << server.RequestHeads()[0];
}

TEST_F(MainWindowTest, WindowStaysLiveWhileARequestWaits) {
  GatedServer held("HTTP/1.0 200 OK\r\n\r\n203.0.113.7,abc");
  // Holds the reply back until Open, which keeps the click below waiting for as long as the test
  // needs.
  held.Shut();
  Type("comboCheckURL", held.server().BaseUrl() + "/r.cgi");
  Type("comboUserName", "alice");
  access_->txtStatus().SetText(kEarlierStatus);
  bool waiting = false;
  bool tickedDuringWait = false;
  // The tick comes while the click below is still waiting for the held reply; a second
  // click on either button then changes nothing, not even the status box, which says that
  // the first waits.
  window_.Later([&] {
    // True only if this runs between the two assignments around the click, that is, from inside
    // the waiting click.
    tickedDuringWait = waiting;
    // The first request must have reached the server before the second clicks, or they would not
    // meet a request under way.
    ASSERT_TRUE(held.server().WaitForRequests(1, std::chrono::seconds(10)));
    Type("comboUserName", "bob");
    Click("cmdManualSet");
    Click("cmdManualGet");
    EXPECT_EQ(TextOf("txtStatus"), "通信中…");
    EXPECT_EQ(access_->HttpResult(), -1);
    // Still the first name although the box now says "bob": an ignored click does not even take
    // over the typed texts.
    EXPECT_EQ(access_->UserData().UserName, "alice");
    // Lets the first click finish, so it comes after all checks of the waiting state.
    held.Open();
  });
  waiting = true;
  Click("cmdManualGet");
  waiting = false;
  EXPECT_TRUE(tickedDuringWait);
  EXPECT_EQ(TextOf("txtStatus"), "203.0.113.7,abc");
  EXPECT_EQ(TextOf("txtIPAddress"), "203.0.113.7");
  EXPECT_EQ(access_->HttpResult(), 0);
  EXPECT_EQ(held.server().RequestHeads().size(), 1u);
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
}  // namespace tolvane::test
