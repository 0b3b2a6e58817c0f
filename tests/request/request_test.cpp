// What a request came to and what both programs show of it, a wait that fails included.
#include "request/request.h"
#include "request/request_client.h"

#include <gtest/gtest.h>

#include <optional>
#include <system_error>

#include "http/blocking_wait.h"
#include "resources/texts.h"
#include "tests/support/loopback_server.h"
#include "tests/support/refusing_port.h"
#include "text/cp932.h"

namespace tolvane::request {
namespace {

using test::LoopbackServer;

// A wait that cannot start its worker the first time, as when the system has no thread
// left to give, and runs the job like a blocking wait afterwards.
class WaitThatFailsOnce : public TMessageWait {
 public:
  void RunDispatching(const std::function<void()>& job) override {
    if (!failed_) {
      // Set before the throw, since nothing after it would run and each later call would fail as
      // well.
      failed_ = true;
      // A system_error's text is the message given here, then a colon and the system's own words
      // for the code, which is what the test expects as the cause.
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                              "no thread for the request");
    }
    // Runs the job on the caller's thread and returns when it is done.
    job();
  }

 private:
  bool failed_ = false;
};

// Whatever stops a request, it ends as an error and leaves the client ready for the next.
TEST(RequestClient, AFailureToWaitEndsTheRequestAndTheNextOneWorks) {
  // The server would answer both requests, so the first can fail only through the wait.
  const LoopbackServer server(LoopbackServer::Respond("HTTP/1.0 200 OK\r\n\r\nOK"));
  WaitThatFailsOnce wait;
  TNMHTTP http(wait);
  RequestClient client(http);
  const AnsiString url = server.BaseUrl() + "/r.cgi";

  const RequestResult failed = client.Send(RequestKind::Set, url, "alice", 1000);
  EXPECT_EQ(failed.outcome, RequestOutcome::Error);
  EXPECT_EQ(failed.cause, "no thread for the request: Resource temporarily unavailable");
  // Had the exception left http busy, the client could not be counted on for another request. This
  // is checked before the second send, while the failure is the last thing that happened.
  EXPECT_FALSE(http.Busy());
  EXPECT_EQ(client.Send(RequestKind::Set, url, "alice", 1000).outcome, RequestOutcome::Success);
  EXPECT_EQ(http.Body, "OK");
  // One head for two sends shows that the failed request never reached the server.
  ASSERT_EQ(server.RequestHeads().size(), 1u);
  // The space after alice ends the request target, so nothing else was added to the query.
  EXPECT_TRUE(server.RequestHeads()[0].starts_with("GET /r.cgi?set=alice "));
}

// What the window's boxes and the command line show of each outcome, for both requests.
struct ShownCase {
  // Used as the test's name and in failure messages, so it must be unique and fit for an
  // identifier.
  const char* title;
  RequestKind kind;
  const char* reply;  // nullptr: the server refuses the connection
  RequestOutcome outcome;
  AnsiString status;
  // An empty string differs from nothing here: it clears the box, as a reply of three fields does.
  std::optional<AnsiString> address;  // nothing: the address box keeps what it showed
};

void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.title; }

class RequestResultTest : public testing::TestWithParam<ShownCase> {};

TEST_P(RequestResultTest, ShowsWhatTheRequestCameTo) {
  const ShownCase& c = GetParam();
  // One of the two is filled, according to the row. Both are declared outside the branches so that
  // the server keeps answering, or the port keeps refusing, until the request has ended.
  std::optional<LoopbackServer> server;
  std::optional<test::RefusingPort> refusing;
  AnsiString url;
  if (c.reply != nullptr) {
    server.emplace(LoopbackServer::Respond(c.reply));
    url = server->BaseUrl() + "/r.cgi";
  } else {
    refusing.emplace();
    // A literal IPv4 address, so the refusal does not depend on how a name resolves.
    url = "http://127.0.0.1:" + std::to_string(refusing->Port()) + "/r.cgi";
  }
  // The order matters: http is built on the wait and the client on http.
  TBlockingWait wait;
  TNMHTTP http(wait);
  RequestClient client(http);
  const RequestResult result = client.Send(c.kind, url, "alice", 5000);
  EXPECT_EQ(result.outcome, c.outcome);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.address, c.address);
  // A cause goes with an error alone. A failure status such as 403 is an answer from the service,
  // and its explanation is in the status text.
  EXPECT_EQ(result.cause.empty(), c.outcome != RequestOutcome::Error) << result.cause;
  // The outcome events reached the client: an exchange that came to no outcome stays pending.
  const std::int16_t httpResult = c.outcome == RequestOutcome::Success   ? 0
                                  : c.outcome == RequestOutcome::Failure ? 1
                                                                         : -1;
  // A success gives 0 and a failure status 1, while a refused connection fires neither event and
  // leaves -1.
  EXPECT_EQ(client.HttpResult(), httpResult);
}

// The first part is made a std::string so that the + signs join text; the constants could not be
// added to a literal directly.
const AnsiString k404NG =
    std::string(texts::kFailureStatusPrefix) + "404" + texts::kFailureStatusSuffix;
// The body is 159 letters, then the lead byte 0x93 as byte 160 and its second half 0xFA as byte
// 161, so a cut after 160 bytes would split the character. The string lives at namespace scope
// because its row keeps only the pointer from c_str(). The letters b are appended apart from the
// escapes, since b is a hex digit and would be read as part of \xfa.
const std::string kLongReasonReply =
    "HTTP/1.0 404 Nope\r\n\r\n" + std::string(159, 'a') + "\x93\xfa" + std::string(100, 'b');

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RequestResultTest,
    testing::Values(
        ShownCase{"SetShowsTheReplyAndLeavesTheAddress", RequestKind::Set,
                  "HTTP/1.0 200 OK\r\n\r\nOK", RequestOutcome::Success, "OK", std::nullopt},
        ShownCase{"GetShowsTheFirstOfTwoFields", RequestKind::Get,
                  "HTTP/1.0 200 OK\r\n\r\n 203.0.113.7 ,x\r\n", RequestOutcome::Success,
                  " 203.0.113.7 ,x\r\n", "203.0.113.7"},
        ShownCase{"GetOfThreeFieldsEmptiesTheAddress", RequestKind::Get,
                  "HTTP/1.0 200 OK\r\n\r\na,b,c", RequestOutcome::Success, "a,b,c", ""},
        ShownCase{"FailedSetShowsTheStatusAndTheReason", RequestKind::Set,
                  "HTTP/1.0 403 Forbidden\r\nContent-Type: text/plain\r\n\r\n"
                  "wrong secret; nothing was recorded\r\n",
                  RequestOutcome::Failure,
                  std::string(texts::kFailureStatusPrefix) + "403" + texts::kFailureStatusSuffix +
                      texts::kFailureReasonLead + "wrong secret; nothing was recorded",
                  std::nullopt},
        ShownCase{"APlainTextReasonIsShownWhateverTheTypesCase", RequestKind::Set,
                  "HTTP/1.0 403 Forbidden\r\nContent-Type: Text/Plain ; charset=Shift_JIS\r\n"
                  "\r\nwrong secret",
                  RequestOutcome::Failure,
                  std::string(texts::kFailureStatusPrefix) + "403" + texts::kFailureStatusSuffix +
                      texts::kFailureReasonLead + "wrong secret",
                  std::nullopt},
        // A web server's own error page: its first line is markup, not a reason.
        ShownCase{"AnHtmlPageGivesNoReason", RequestKind::Set,
                  "HTTP/1.0 403 Forbidden\r\nContent-Type: text/html\r\n\r\n"
                  "<html><head><title>403 Forbidden</title></head></html>\r\n",
                  RequestOutcome::Failure,
                  std::string(texts::kFailureStatusPrefix) + "403" + texts::kFailureStatusSuffix,
                  std::nullopt},
        ShownCase{"FailureWithoutABodyShowsTheStatusAlone", RequestKind::Set,
                  "HTTP/1.0 404 Nope\r\n\r\n \r\n", RequestOutcome::Failure, k404NG, std::nullopt},
        ShownCase{"TheReasonIsTheFirstLineWithItsControlBytesShown", RequestKind::Set,
                  "HTTP/1.0 404 Nope\r\n\r\n  a\x1b[2J\tb\x7f \r\nsecond line",
                  RequestOutcome::Failure,
                  k404NG + texts::kFailureReasonLead + "a\\x1B[2J\\x09b\\x7F", std::nullopt},
        // 159 bytes and then a double-byte character: the cut leaves the character whole out.
        ShownCase{"ALongReasonIsCutBetweenCharacters", RequestKind::Set, kLongReasonReply.c_str(),
                  RequestOutcome::Failure,
                  k404NG + texts::kFailureReasonLead + std::string(159, 'a') + "...", std::nullopt},
        ShownCase{"FailedGetEmptiesTheAddress", RequestKind::Get,
                  "HTTP/1.0 404 Nope\r\n\r\n1.2.3.4,x", RequestOutcome::Failure,
                  k404NG + texts::kFailureReasonLead + "1.2.3.4,x", ""},
        ShownCase{"RefusedGetLeavesTheAddress", RequestKind::Get, nullptr, RequestOutcome::Error,
                  texts::kNetworkError, std::nullopt}),
    [](const auto& param) { return std::string(param.param.title); });

// These rows need no connection, because the result is built straight from a fault.
struct CertificateCase {
  const char* title;
  // Nothing here means that the certificate was refused without a fault that can be named.
  std::optional<http::CertificateFault> fault;
  // Kept in UTF-8 so that the table can be read; the result itself holds CP932 bytes.
  const char* status;  // in UTF-8
};

void PrintTo(const CertificateCase& c, std::ostream* os) { *os << c.title; }

class CertificateResultTest : public testing::TestWithParam<CertificateCase> {};

// The NG text's bytes come first whatever follows, since callers compare them.
TEST_P(CertificateResultTest, ShowsTheFaultAfterTheNgText) {
  const CertificateCase& c = GetParam();
  const RequestResult result = CertificateErrorResult("the English cause", c.fault);
  EXPECT_EQ(result.outcome, RequestOutcome::Error);
  // value() throws when the bytes are not valid CP932, so a badly encoded text fails the test
  // instead of comparing garbage.
  EXPECT_EQ(rtl::Utf8FromCp932(result.status).value(), c.status);
  // This compares the raw bytes, without the conversion used above, as a caller would.
  EXPECT_TRUE(result.status.starts_with(texts::kCertificateError));
  // The cause is passed through as given, so the detail for a log stays in English beside the
  // Japanese status.
  EXPECT_EQ(result.cause, "the English cause");
  // As with other errors, the address box is left as it was.
  EXPECT_EQ(result.address, std::nullopt);
}

// Each named fault adds a colon, a space and its own words to the common text. Without a fault the
// common text ends there, with no dangling colon.
INSTANTIATE_TEST_SUITE_P(
    Faults, CertificateResultTest,
    testing::Values(
        CertificateCase{"Expired", http::CertificateFault::Expired,
                        "NG:サーバーの証明書を確認できません: 有効期限が切れています"},
        CertificateCase{"NotYetValid", http::CertificateFault::NotYetValid,
                        "NG:サーバーの証明書を確認できません: 有効期間の開始前です"},
        CertificateCase{"SelfSigned", http::CertificateFault::SelfSigned,
                        "NG:サーバーの証明書を確認できません: 自己署名の証明書です"},
        CertificateCase{"IssuerUntrusted", http::CertificateFault::IssuerUntrusted,
                        "NG:サーバーの証明書を確認できません: 発行元を信頼できません"},
        CertificateCase{"WrongHost", http::CertificateFault::WrongHost,
                        "NG:サーバーの証明書を確認できません: ホスト名が一致しません"},
        CertificateCase{"NotForServers", http::CertificateFault::NotForServers,
                        "NG:サーバーの証明書を確認できません: サーバー用ではありません"},
        CertificateCase{"BadSignature", http::CertificateFault::BadSignature,
                        "NG:サーバーの証明書を確認できません: 署名が正しくありません"},
        CertificateCase{"NoKnownFault", std::nullopt, "NG:サーバーの証明書を確認できません"}),
    [](const auto& param) { return std::string(param.param.title); });

}  // namespace
}  // namespace tolvane::request
