#include "http/nmhttp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <system_error>
#include <thread>
#include <vector>

#include "http/blocking_wait.h"
#include "http/http_error.h"
#include "http/name_lookup.h"
#include "tests/support/case_name.h"
#include "tests/support/loopback_server.h"
#include "tests/support/refusing_port.h"

namespace tolvane {
namespace {

using test::LoopbackServer;
using test::RefusingPort;
using namespace std::chrono_literals;

constexpr auto kShortTimeOut = 300ms;
// How long a server or resolver of these tests holds back before it answers after all:
// far beyond kShortTimeOut, so that only a client that gave up in time sees an error.
constexpr auto kHoldBack = 20s;
// How long a test waits for the server to see a request.
constexpr auto kRequestWait = 5s;

// Lets whatever a test holds back go once the client has returned.
class Release {
 public:
  void Now() {
    const std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  // Waits for the release, but at most kHoldBack.
  void Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kHoldBack, [this] { return released_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false;
};

// A client whose events are counted, and the server it talks to.
class HttpClientTest : public testing::Test {
 protected:
  HttpClientTest() {
    http.OnSuccess = [this](CmdType cmd) { Count(cmd, successes); };
    http.OnFailure = [this](CmdType cmd) { Count(cmd, failures); };
  }
  ~HttpClientTest() override { release->Now(); }

  void Count(CmdType cmd, int& events) {
    EXPECT_EQ(cmd, CmdType::Get);
    ++events;
  }

  LoopbackServer& Serve(LoopbackServer::Handler handler) {
    return server.emplace(std::move(handler));
  }

  // The server or resolver holds back for kHoldBack and would then let the Get end without
  // an error: only the time-out can make it one.
  void ExpectTimeOutError(const AnsiString& url) {
    http.TimeOut = static_cast<int>(kShortTimeOut.count());
    EXPECT_THROW(http.Get(url), EHttpError);
    release->Now();
    EXPECT_EQ(successes + failures, 0);
  }

  std::shared_ptr<Release> release = std::make_shared<Release>();
  TBlockingWait wait;
  TNMHTTP http{wait};
  int successes = 0;
  int failures = 0;
  std::optional<LoopbackServer> server;
};

TEST_F(HttpClientTest, SendsTheUrlByteForByteWithAHostHeader) {
  const auto& s = Serve(LoopbackServer::Respond("HTTP/1.0 200 OK\r\n\r\n"));
  const std::string host = "127.0.0.1:" + std::to_string(s.Port());
  http.Get(s.BaseUrl() + "/c.cgi?q=1?get=a b&\x93\xfa\x96\x7b");
  http.Get(host);
  const std::vector<std::string> expected = {
      "GET /c.cgi?q=1?get=a b&\x93\xfa\x96\x7b HTTP/1.0\r\nHost: " + host + "\r\n\r\n",
      "GET / HTTP/1.0\r\nHost: " + host + "\r\n\r\n"};
  EXPECT_EQ(s.RequestHeads(), expected);
}

// Each URL must end the Get before any connection is made.
class RefusedUrlTest : public HttpClientTest, public testing::WithParamInterface<std::string> {};

TEST_P(RefusedUrlTest, SendsNothing) {
  const auto& s = Serve(LoopbackServer::Respond("HTTP/1.0 200 OK\r\n\r\n"));
  const std::string host = "127.0.0.1:" + std::to_string(s.Port());
  std::string url = GetParam();
  url.replace(url.find("HOST"), 4, host);
  EXPECT_THROW(http.Get(url), EHttpError);
  http.Get(s.BaseUrl() + "/after");
  ASSERT_EQ(s.RequestHeads().size(), 1u);
  EXPECT_TRUE(s.RequestHeads()[0].starts_with("GET /after "));
}

INSTANTIATE_TEST_SUITE_P(Urls, RefusedUrlTest,
                         testing::Values("ftp://HOST/", "http://HOST/x\r\nX-Injected: 1",
                                         "http://HOST/x\n", "http://HOST/?get=a\tb",
                                         "http://user:pw@HOST/"),
                         tolvane::test::PrintedCaseName());

TEST_F(HttpClientTest, CredentialsAreRefusedWithoutShowingThePassword) {
  const auto& s = Serve(LoopbackServer::Respond("HTTP/1.0 200 OK\r\n\r\n"));
  const std::string host = "127.0.0.1:" + std::to_string(s.Port());
  try {
    http.Get("http://user:secret@" + host + "/c.cgi?get=me");
    ADD_FAILURE() << "sent";
  } catch (const EHttpError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Credentials in the URL are refused over http, where they would go out in the clear: "
              "http://user:***@" +
                  host + "/c.cgi?get=me");
  }
  EXPECT_TRUE(s.RequestHeads().empty());
}

struct ReplyCase {
  const char* name;
  std::string reply;
  bool success;
  int status;
  std::string body;
};

class ReplyTest : public HttpClientTest, public testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyTest, RaisesOneEventWithStatusAndBody) {
  const auto& c = GetParam();
  const auto& s = Serve(LoopbackServer::Respond(c.reply));
  http.Get(s.BaseUrl() + "/");
  EXPECT_EQ(successes, c.success ? 1 : 0);
  EXPECT_EQ(failures, c.success ? 0 : 1);
  EXPECT_EQ(http.StatusCode(), c.status);
  EXPECT_EQ(http.Body, c.body);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyTest,
    testing::Values(
        ReplyCase{"Ok", "HTTP/1.0 200 OK\r\nServer: t\r\n\r\n203.0.113.7,abc\r\n", true, 200,
                  "203.0.113.7,abc\r\n"},
        ReplyCase{"BareLineFeeds", "HTTP/1.0 200 OK\nServer: t\n\nbody\n", true, 200, "body\n"},
        ReplyCase{"NulInBody", std::string("HTTP/1.0 200 OK\r\n\r\na\0b", 22), true, 200,
                  std::string("a\0b", 3)},
        ReplyCase{"JustBelowRepeat", "HTTP/1.0 298 X\r\n\r\nx", true, 298, "x"},
        ReplyCase{"LengthEndsTheBody", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabcdef", true,
                  200, "abc"},
        ReplyCase{"InterimHeadsPassedOver",
                  "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early\nLink: x\n\n"
                  "HTTP/1.1 201 Created\r\n\r\nreal",
                  true, 201, "real"},
        ReplyCase{"NotFound", "HTTP/1.0 404 Not Found\r\n\r\nmissing", false, 404, "missing"},
        ReplyCase{"CloseInsideHead", "HTTP/1.0 500 Oops\r\nServer: t", false, 500, ""}),
    [](const testing::TestParamInfo<ReplyCase>& param) { return param.param.name; });

TEST_F(HttpClientTest, ReadsAHeadSentByteByByte) {
  const std::string reply = "HTTP/1.0 200 OK\r\nServer: slow\r\n\r\nbody";
  const auto& s = Serve([&reply](LoopbackServer::Connection& connection) {
    for (const char byte : reply) connection.Send(std::string_view(&byte, 1));
  });
  http.Get(s.BaseUrl() + "/");
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(http.StatusCode(), 200);
  EXPECT_EQ(http.Body, "body");
}

struct RedirectCase {
  int status;
  const char* location;  // PORT stands for the server's port
  const char* finalTarget;
};

class RedirectTest : public HttpClientTest, public testing::WithParamInterface<RedirectCase> {};

TEST_P(RedirectTest, FollowsLocation) {
  const auto& c = GetParam();
  std::string location;
  const auto& s = Serve([&](LoopbackServer::Connection& connection) {
    if (connection.RequestHead().starts_with("GET /dir/start ")) {
      connection.Send("HTTP/1.0 " + std::to_string(c.status) + " Moved\r\nlocation: " + location +
                      "\r\n\r\nmoved");
    } else {
      connection.Send("HTTP/1.0 200 OK\r\n\r\nfinal");
    }
  });
  location = c.location;
  if (const auto port = location.find("PORT"); port != std::string::npos) {
    location.replace(port, 4, std::to_string(s.Port()));
  }
  http.Get(s.BaseUrl() + "/dir/start");
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(http.Body, "final");
  const auto heads = s.RequestHeads();
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_TRUE(heads[1].starts_with("GET " + std::string(c.finalTarget) + " HTTP/1.0\r\n"))
      << heads[1];
}

INSTANTIATE_TEST_SUITE_P(Redirects, RedirectTest,
                         testing::Values(RedirectCase{302, "http://127.0.0.1:PORT/end", "/end"},
                                         RedirectCase{301, "/end?x=1", "/end?x=1"},
                                         RedirectCase{300, "end", "/dir/end"},
                                         RedirectCase{302, "//127.0.0.1:PORT/end", "/end"},
                                         RedirectCase{303, "/end", "/end"},
                                         RedirectCase{307, "end?x", "/dir/end?x"},
                                         RedirectCase{308, "http://127.0.0.1:PORT/end", "/end"}),
                         [](const auto& c) {
                           return tolvane::test::CaseNameOf(
                               c.index, std::to_string(c.param.status) + " " + c.param.location);
                         });

TEST_F(HttpClientTest, RedirectWithoutLocationIsAnError) {
  const auto& s = Serve(LoopbackServer::Respond("HTTP/1.0 302 Found\r\n\r\n"));
  EXPECT_THROW(http.Get(s.BaseUrl() + "/"), EHttpError);
  EXPECT_EQ(successes + failures, 0);
}

TEST_F(HttpClientTest, GivesUpOnEndlessRedirects) {
  const auto& s = Serve(LoopbackServer::Respond("HTTP/1.0 302 Found\r\nLocation: /again\r\n\r\n"));
  EXPECT_THROW(http.Get(s.BaseUrl() + "/"), EHttpError);
  EXPECT_EQ(s.RequestHeads().size(), static_cast<std::size_t>(TNMHTTP::kMaxExchanges));
  EXPECT_EQ(successes + failures, 0);
}

class RepeatTest : public HttpClientTest, public testing::WithParamInterface<int> {};

TEST_P(RepeatTest, SendsTheSameRequestAgain) {
  std::atomic<int> connections = 0;
  const auto& s = Serve([&](LoopbackServer::Connection& connection) {
    const bool first = connections++ == 0;
    connection.Send(first ? "HTTP/1.0 " + std::to_string(GetParam()) + " Again\r\n\r\n"
                          : "HTTP/1.0 200 OK\r\n\r\nsecond");
  });
  http.Get(s.BaseUrl() + "/same?x");
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(http.Body, "second");
  const auto heads = s.RequestHeads();
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_EQ(heads[0], heads[1]);
}

// 303, 307 and 308 without a Location.
INSTANTIATE_TEST_SUITE_P(Statuses, RepeatTest, testing::Values(299, 303, 304, 307, 308, 399),
                         tolvane::test::PrintedCaseName());

TEST_F(HttpClientTest, BoundsTheBody) {
  const std::string head = "HTTP/1.0 200 OK\r\n\r\n";
  const auto& s = Serve([&head](LoopbackServer::Connection& connection) {
    const bool tooLong = connection.RequestHead().starts_with("GET /too-long ");
    connection.Send(head + std::string(TNMHTTP::kMaxBodyBytes + (tooLong ? 1 : 0), 'x'));
  });
  http.Get(s.BaseUrl() + "/longest");
  EXPECT_EQ(http.Body.size(), TNMHTTP::kMaxBodyBytes);
  EXPECT_THROW(http.Get(s.BaseUrl() + "/too-long"), EHttpError);
  EXPECT_EQ(successes, 1);
}

TEST_F(HttpClientTest, RefusedConnectionIsAnError) {
  const RefusingPort refusing;
  EXPECT_THROW(http.Get("http://127.0.0.1:" + std::to_string(refusing.Port()) + "/"), EHttpError);
  EXPECT_EQ(successes + failures, 0);
}

TEST_F(HttpClientTest, UnresolvableNameIsAnError) {
  const http::ResolverOverride noSuchHost(
      [](const std::string& host, int) -> std::vector<http::SocketAddress> {
        throw EHttpError("No such host " + host);
      });
  EXPECT_THROW(http.Get("http://no-such-host.example/"), EHttpError);
  EXPECT_EQ(successes + failures, 0);
}

// The resolver answers only after kHoldBack, with a server that would answer at once.
TEST_F(HttpClientTest, ALookupThatOutlivesTheTimeOutIsAnError) {
  const auto& s = Serve(LoopbackServer::Respond("HTTP/1.0 200 OK\r\n\r\nlate"));
  // The lookup is abandoned on a thread of its own, which may outlive the test.
  const http::ResolverOverride slow([release = release](const std::string&, int port) {
    release->Wait();
    return http::ResolveHost("127.0.0.1", port);
  });
  ExpectTimeOutError("http://slow-name.example:" + std::to_string(s.Port()) + "/");
}

TEST_F(HttpClientTest, TalksToAnIpv6Literal) {
  try {
    server.emplace(LoopbackServer::Respond("HTTP/1.0 200 OK\r\n\r\nsix"), "::1");
  } catch (const std::system_error&) {
    GTEST_SKIP() << "::1 cannot be bound here";
  }
  http.Get(server->BaseUrl() + "/v6");
  EXPECT_EQ(http.Body, "six");
  EXPECT_EQ(server->RequestHeads().at(0),
            "GET /v6 HTTP/1.0\r\nHost: [::1]:" + std::to_string(server->Port()) + "\r\n\r\n");
}

// A wait whose stop is requested from another thread, as a signal does in a run.
class StoppedGetTest : public testing::Test {
 protected:
  std::stop_source stop;
  TBlockingWait wait{stop.get_token()};
  TNMHTTP http{wait};
};

TEST_F(StoppedGetTest, AStopEndsTheRequestInProgressAtOnce) {
  std::promise<void> clientLeft;
  LoopbackServer s([&clientLeft](LoopbackServer::Connection& connection) {
    connection.WaitForClientClose();
    clientLeft.set_value();
  });
  std::thread stopper([&] {
    if (s.WaitForRequests(1, kRequestWait)) stop.request_stop();
  });
  http.TimeOut = 60000;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(http.Get(s.BaseUrl() + "/"), EHttpError);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
  stopper.join();
  EXPECT_EQ(clientLeft.get_future().wait_for(kRequestWait), std::future_status::ready);
}

TEST_F(StoppedGetTest, AGetAfterTheStopSendsNothing) {
  const LoopbackServer s(LoopbackServer::Respond("HTTP/1.0 200 OK\r\n\r\n"));
  stop.request_stop();
  EXPECT_THROW(http.Get(s.BaseUrl() + "/"), EHttpError);
  EXPECT_TRUE(s.RequestHeads().empty());
}

// Runs a second Get from inside the wait of the first, as a window handler would.
class ReentrantWait : public TMessageWait {
 public:
  void RunDispatching(const std::function<void()>& job) override {
    if (nested) {
      try {
        nested();
      } catch (const EHttpError&) {
        ++refused;
      }
    }
    job();
  }
  std::function<void()> nested;
  int refused = 0;
};

TEST(HttpClientReentrancy, RefusesAGetInsideAGetAndFinishesTheFirst) {
  const LoopbackServer s(LoopbackServer::Respond("HTTP/1.0 200 OK\r\n\r\nfirst"));
  ReentrantWait wait;
  TNMHTTP http(wait);
  int successes = 0;
  http.OnSuccess = [&](CmdType) { ++successes; };
  wait.nested = [&] {
    EXPECT_TRUE(http.Busy());
    http.Get(s.BaseUrl() + "/second");
  };
  http.Get(s.BaseUrl() + "/first");
  EXPECT_EQ(wait.refused, 1);
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(http.Body, "first");
  EXPECT_FALSE(http.Busy());
  ASSERT_EQ(s.RequestHeads().size(), 1u);
  EXPECT_TRUE(s.RequestHeads()[0].starts_with("GET /first "));
}

}  // namespace
}  // namespace tolvane
