// The client against a server that misbehaves in every way we know: each fault ends within
// the request's bound, with the outcome it deserves, having taken a bounded number of bytes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "http/blocking_wait.h"
#include "http/http_error.h"
#include "http/nmhttp.h"
#include "tests/support/loopback_server.h"
#include "tests/support/refusing_port.h"
#include "tests/support/stream_socket.h"

namespace tolvane {
namespace {

using test::LoopbackServer;
using test::RefusingPort;
using Connection = LoopbackServer::Connection;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Short, so that the table runs quickly; the margin is generous for a loaded machine.
constexpr auto kTimeOut = 500ms;
constexpr auto kMargin = 2s;
// Well inside the time-out, so that each piece alone always comes in time.
constexpr auto kDrip = 100ms;
// Far above the client's bounds of head and body with what the two systems buffer, far
// below what an endless stream offers.
constexpr std::size_t kMostBytesTaken = 32u << 20;
constexpr std::size_t kStreamCap = 256u << 20;

// Where an answer may point to.
struct Places {
  std::string self;     // "127.0.0.1:PORT" of this server
  std::string refused;  // "127.0.0.1:PORT" where nothing listens
};

enum class Outcome { Success, Failure, Error };

void PrintTo(Outcome outcome, std::ostream* os) {
  *os << (outcome == Outcome::Success   ? "success"
          : outcome == Outcome::Failure ? "failure"
                                        : "error");
}

using Answer = std::function<void(Connection&, const Places&)>;

const std::string kOk = "HTTP/1.0 200 OK\r\n";
const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
const std::string kChunked = kOk + "Transfer-Encoding: chunked\r\n\r\n";

struct Fault {
  const char* name;
  Answer answer;  // to each connection
  Outcome outcome;
  std::string body = {};  // of a success or a failure
  std::size_t mostRequests = 1;
  bool resets = false;     // the answer ends with a reset
  const char* cause = "";  // a piece of the text of an error
};

void PrintTo(const Fault& fault, std::ostream* os) { *os << fault.name; }

// Sends the reply, then closes.
Answer Replies(std::string reply) {
  return [reply](Connection& c, const Places&) { c.Send(reply); };
}

// Sends the reply, then holds the connection open without a word.
Answer RepliesAndHolds(std::string reply) {
  return [reply](Connection& c, const Places&) {
    c.Send(reply);
    c.WaitForClientClose();
  };
}

// Sends the piece every kDrip, times times, while the client stays.
void Drip(Connection& c, std::string_view piece, int times) {
  for (int i = 0; i < times && c.Pause(kDrip); ++i) c.Send(piece);
}

// Sends the piece again and again, as fast as the client takes it, while it stays.
void Stream(Connection& c, std::string_view piece) {
  while (!c.Gone() && c.BytesSent() < kStreamCap) c.Send(piece);
}

// Redirects to the URL that place makes of the server's places.
Answer RedirectsTo(std::function<std::string(const Places&)> place) {
  return [place](Connection& c, const Places& places) {
    c.Send("HTTP/1.0 302 Found\r\nLocation: " + place(places) + "\r\n\r\n");
  };
}

// Redirects the first request with status to /next, which answers "moved".
Answer RedirectsOnceWith(const std::string& status) {
  return [status](Connection& c, const Places&) {
    c.Send(c.RequestHead().starts_with("GET /start ")
               ? "HTTP/1.0 " + status + "\r\nLocation: /next\r\n\r\n"
               : kOk + "\r\nmoved");
  };
}

// Sends each piece after a short pause, so that each comes in a read of its own, then
// holds the connection open.
Answer InPieces(std::vector<std::string> pieces) {
  return [pieces](Connection& c, const Places&) {
    for (const auto& piece : pieces) {
      if (!c.Pause(10ms)) return;
      c.Send(piece);
    }
    c.WaitForClientClose();
  };
}

// Says status just before the client's time-out would end a wait of its own.
Answer JustBeforeEachTimeOut(const std::string& status) {
  return [status](Connection& c, const Places&) {
    if (c.Pause(kTimeOut * 4 / 5)) c.Send("HTTP/1.0 " + status + "\r\nLocation: /again\r\n\r\n");
  };
}

const Fault kFaults[] = {
    // Silence.
    {"Silence", RepliesAndHolds(""), Outcome::Error},
    {"SilenceAfterTheStatusLine", RepliesAndHolds(kOk), Outcome::Error},
    {"SilenceInTheBody", RepliesAndHolds(kOk + "\r\npartial body"), Outcome::Error},
    {"SilenceAfterAnInterimHead", RepliesAndHolds(kContinue), Outcome::Error},
    // Drips: every piece in time, the whole too slow.
    {"DripInsideALine",
     [](Connection& c, const Places&) {
       c.Send(kOk + "X-Slow: ");
       Drip(c, "y", 20);
       c.Send("\r\n\r\nlate");
     },
     Outcome::Error},
    {"DripBetweenLines",
     [](Connection& c, const Places&) {
       c.Send(kOk);
       Drip(c, "X-Slow: y\r\n", 20);
       c.Send("\r\nlate");
     },
     Outcome::Error},
    {"DripInTheBody",
     [](Connection& c, const Places&) {
       c.Send(kOk + "\r\n");
       Drip(c, "b", 20);
     },
     Outcome::Error},
    {"HeadAndBodyShareTheBound",
     [](Connection& c, const Places&) {
       c.Send(kOk);
       Drip(c, "X-Slow: y\r\n", 3);
       c.Send("\r\n");
       Drip(c, "b", 3);
     },
     Outcome::Error},
    // Early close and reset.
    {"CloseWithoutAReply", Replies(""), Outcome::Error},
    {"CloseInsideTheStatusLine", Replies("HTTP/1.0 20"), Outcome::Error},
    {"CloseAfterAnInterimHead", Replies(kContinue), Outcome::Error},
    {"ResetInsideTheHead",
     [](Connection& c, const Places&) {
       c.Send(kOk + "Serv");
       c.Reset();
     },
     Outcome::Error,
     {},
     1,
     true},
    {"ResetInsideTheBody",
     [](Connection& c, const Places&) {
       c.Send(kOk + "Content-Length: 100\r\n\r\npartial");
       c.Reset();
     },
     Outcome::Error,
     {},
     1,
     true},
    // Huge heads and bodies.
    {"EndlessHead",
     [](Connection& c, const Places&) {
       c.Send(kOk);
       Stream(c, "X-Filler: " + std::string(1000, 'y') + "\r\n");
     },
     Outcome::Error},
    {"EndlessInterimHeads", [](Connection& c, const Places&) { Stream(c, kContinue); },
     Outcome::Error},
    {"EndlessBody",
     [](Connection& c, const Places&) {
       c.Send(kOk + "\r\n");
       Stream(c, std::string(64 * 1024, 'x'));
     },
     Outcome::Error},
    {"LengthBeyondTheBodyBound",
     RepliesAndHolds(kOk + "Content-Length: 99999999999999999999\r\n\r\nxx"), Outcome::Error},
    // Redirect and repeat loops, in time and just in time.
    {"RedirectLoop",
     Replies("HTTP/1.0 302 Found\r\nLocation: /again\r\n\r\n"),
     Outcome::Error,
     {},
     TNMHTTP::kMaxExchanges},
    {"RepeatLoop",
     Replies("HTTP/1.0 399 Again\r\n\r\n"),
     Outcome::Error,
     {},
     TNMHTTP::kMaxExchanges},
    {"RedirectJustBeforeEachTimeOut", JustBeforeEachTimeOut("302 Found"), Outcome::Error, {}, 2},
    {"RepeatJustBeforeEachTimeOut", JustBeforeEachTimeOut("399 Again"), Outcome::Error, {}, 2},
    {"SeeOtherLoop",
     Replies("HTTP/1.0 303 See Other\r\nLocation: /again\r\n\r\n"),
     Outcome::Error,
     {},
     TNMHTTP::kMaxExchanges},
    // Redirects as servers send them today.
    {"SeeOtherIsFollowed", RedirectsOnceWith("303 See Other"), Outcome::Success, "moved", 2},
    {"TemporaryRedirectIsFollowed", RedirectsOnceWith("307 Temporary Redirect"), Outcome::Success,
     "moved", 2},
    {"PermanentRedirectIsFollowed", RedirectsOnceWith("308 Permanent Redirect"), Outcome::Success,
     "moved", 2},
    // Where a redirect may not lead.
    // A plain server never answers the TLS handshake; it may take the client's first bytes
    // for a second request head once the client gives up.
    {"RedirectToHttpsOnAPlainServer",
     RedirectsTo([](const Places& p) { return "https://" + p.self + "/"; }),
     Outcome::Error,
     {},
     2},
    {"RedirectToARefusedPort",
     RedirectsTo([](const Places& p) { return "http://" + p.refused + "/"; }), Outcome::Error},
    {"RedirectToAnUnresolvableName",
     RedirectsTo([](const Places&) { return "http://no-such-host.invalid/"; }), Outcome::Error},
    {"RedirectWithAControlByte", RedirectsTo([](const Places&) { return "/a\x01z"; }),
     Outcome::Error},
    {"RedirectWithADelete", RedirectsTo([](const Places&) { return "/a\x7fz"; }), Outcome::Error},
    {"RedirectWithACarriageReturnInside",
     RedirectsTo([](const Places&) { return "/a\rX-Injected: 1"; }), Outcome::Error},
    {"RedirectWithCredentials",
     RedirectsTo([](const Places& p) { return "http://user:secret@" + p.self + "/"; }),
     Outcome::Error,
     {},
     1,
     false,
     "Credentials in the URL are refused over http, where they would go out in the clear: "
     "http://user:***@"},
    // Replies that are not HTTP.
    {"WordInPlaceOfAStatusLine", Replies("FOO\r\n\r\nbody"), Outcome::Error},
    {"BinaryBytes", Replies(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)), Outcome::Error},
    {"NegativeStatus", Replies("HTTP/1.0 -200\r\n\r\n"), Outcome::Error},
    {"HeaderLinesWithoutAStatusLine", Replies("Server: x\r\n\r\nbody"), Outcome::Error},
    {"WordOnAnOpenConnection", RepliesAndHolds("FOO\r\n"), Outcome::Error},
    {"NulInTheStatusLine",
     Replies(std::string("HTTP/1.0 200 OK\0hidden\r\n\r\nOK adv = 127.0", 40)),
     Outcome::Error,
     {},
     1,
     false,
     "status line of the reply holds a NUL byte"},
    // Bodies cut short or framed twice.
    {"BodyShorterThanItsLength",
     Replies(kOk + "Content-Length: 10\r\n\r\nshort"),
     Outcome::Error,
     {},
     1,
     false,
     "Reply body shorter than its Content-Length"},
    {"LengthsThatDisagree",
     RepliesAndHolds(kOk + "Content-Length: 5\r\nContent-Length: 7\r\n\r\nhello"),
     Outcome::Error,
     {},
     1,
     false,
     "disagree"},
    {"NegativeLength",
     Replies(kOk + "Content-Length: -5\r\n\r\nhello, and what a truncation leaves"),
     Outcome::Error,
     {},
     1,
     false,
     "Content-Length that is not a whole number"},
    {"LengthWithASign",
     Replies(kOk + "Content-Length: +5\r\n\r\nhello, and what a truncation leaves"),
     Outcome::Error,
     {},
     1,
     false,
     "Content-Length that is not a whole number"},
    {"FoldedLength",
     Replies(kOk + "Content-Length:\r\n 5\r\n\r\nhello, and what a truncation leaves"),
     Outcome::Error,
     {},
     1,
     false,
     "folds its Content-Length"},
    {"FoldedTransferEncoding",
     Replies(kOk + "Transfer-Encoding:\r\n chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"),
     Outcome::Error,
     {},
     1,
     false,
     "folds its Transfer-Encoding"},
    {"NoLengthRunsToTheClose", Replies(kOk + "\r\nall of it"), Outcome::Success, "all of it"},
    // Chunked bodies, sent even to an HTTP/1.0 request.
    {"Chunked", RepliesAndHolds(kChunked + "5\r\nhello\r\n6;x=1\r\n world\r\n0\r\nX-T: 1\r\n\r\n"),
     Outcome::Success, "hello world"},
    {"ChunkedSplitAcrossReads",
     InPieces({kChunked + "4", "\r\nwi", "ki\r", "\n3;x", "=1\r\n di", "\r\n0\r", "\nX-T: 1\r\n",
               "\r\n"}),
     Outcome::Success, "wiki di"},
    {"ChunkedFailure",
     RepliesAndHolds("HTTP/1.1 404 Not Found\r\nTransfer-Encoding: chunked\r\n\r\n"
                     "7\r\nmissing\r\n0\r\n\r\n"),
     Outcome::Failure, "missing"},
    {"DripInChunks",
     [](Connection& c, const Places&) {
       c.Send(kChunked);
       Drip(c, "1\r\nx\r\n", 20);
       c.Send("0\r\n\r\n");
     },
     Outcome::Error},
    {"MalformedChunkSize",
     Replies(kChunked + "zz\r\nab\r\n0\r\n\r\n"),
     Outcome::Error,
     {},
     1,
     false,
     "Malformed chunk size"},
    {"ChunkLongerThanItsSize",
     RepliesAndHolds(kChunked + "2\r\nabc\r\n0\r\n\r\n"),
     Outcome::Error,
     {},
     1,
     false,
     "longer than its size"},
    {"CloseWithoutTheLastChunk",
     Replies(kChunked + "5\r\nhello\r\n"),
     Outcome::Error,
     {},
     1,
     false,
     "closed before the last chunk"},
    {"ChunksBeyondTheBodyBound",
     [](Connection& c, const Places&) {
       c.Send(kChunked);
       Stream(c, "10000\r\n" + std::string(0x10000, 'x') + "\r\n");
     },
     Outcome::Error,
     {},
     1,
     false,
     "Reply body too long"},
    {"ChunkSizeBeyondTheBodyBound",
     RepliesAndHolds(kChunked + "ffffffffffffffffffffffff\r\n"),
     Outcome::Error,
     {},
     1,
     false,
     "Reply body too long"},
    {"EndlessChunkExtension",
     [](Connection& c, const Places&) {
       c.Send(kChunked + "1;");
       Stream(c, std::string(1000, 'e'));
     },
     Outcome::Error},
    {"EndlessTrailers",
     [](Connection& c, const Places&) {
       c.Send(kChunked + "0\r\n");
       Stream(c, "X-Trailer: " + std::string(1000, 't') + "\r\n");
     },
     Outcome::Error},
    // Complete replies on a connection the server keeps open.
    {"LengthEndsTheBody", RepliesAndHolds(kOk + "Content-Length: 5\r\n\r\nhello"), Outcome::Success,
     "hello"},
    {"ZeroLength", RepliesAndHolds(kOk + "Content-Length: 0\r\n\r\n"), Outcome::Success},
    {"FailureWithALength",
     RepliesAndHolds("HTTP/1.0 404 Not Found\r\nContent-Length: 7\r\n\r\nmissing"),
     Outcome::Failure, "missing"},
    {"InterimHeadsBeforeTheReply",
     RepliesAndHolds(kContinue + "HTTP/1.1 102 Processing\r\n\r\n" + kOk +
                     "Content-Length: 2\r\n\r\nok"),
     Outcome::Success, "ok"},
};

class FaultTableTest : public testing::TestWithParam<Fault> {};

TEST_P(FaultTableTest, EndsWithinTheBoundWithItsOutcome) {
  const Fault& fault = GetParam();
  if (fault.resets && !test::ResetsReachTheClient()) {
    GTEST_SKIP() << "a reset reaches this system's client as an orderly close";
  }
  const RefusingPort refusing;
  Places places{.self = {}, .refused = "127.0.0.1:" + std::to_string(refusing.Port())};
  std::atomic<std::size_t> mostBytesTaken = 0;
  std::optional<LoopbackServer> server;
  server.emplace([&](Connection& c) {
    fault.answer(c, places);
    std::size_t most = mostBytesTaken;
    while (c.BytesSent() > most && !mostBytesTaken.compare_exchange_weak(most, c.BytesSent())) {
    }
  });
  places.self = "127.0.0.1:" + std::to_string(server->Port());

  TBlockingWait wait;
  TNMHTTP http(wait);
  http.TimeOut = static_cast<int>(kTimeOut.count());
  Outcome outcome = Outcome::Error;
  std::string error;
  http.OnSuccess = [&](CmdType) { outcome = Outcome::Success; };
  http.OnFailure = [&](CmdType) { outcome = Outcome::Failure; };
  const auto start = Clock::now();
  try {
    http.Get(server->BaseUrl() + "/start");
  } catch (const EHttpError& e) {
    outcome = Outcome::Error;
    error = e.what();
  }
  EXPECT_LT(Clock::now() - start, kTimeOut + kMargin);
  EXPECT_EQ(outcome, fault.outcome) << error;
  EXPECT_NE(error.find(fault.cause), std::string::npos) << error;
  EXPECT_EQ(error.find("secret"), std::string::npos) << error;
  if (outcome != Outcome::Error) {
    EXPECT_EQ(http.Body, fault.body);
  }
  const std::size_t requests = server->RequestHeads().size();
  EXPECT_GE(requests, 1u);
  EXPECT_LE(requests, fault.mostRequests);

  server.reset();  // every answer has ended
  EXPECT_LE(mostBytesTaken.load(), kMostBytesTaken);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTableTest, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace tolvane
