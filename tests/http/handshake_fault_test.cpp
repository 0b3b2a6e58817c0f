// The https client against servers that never complete a TLS handshake: each ends within the
// request's bound, or at once on a stop, with an error that says what went wrong. The server
// speaks no TLS, so these run on both systems, against each system's own TLS.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "http/blocking_wait.h"
#include "http/nmhttp.h"
#include "tests/http/get_error.h"
#include "tests/support/handshake_fault_server.h"

namespace tolvane {
namespace {

using test::HandshakeFaultServer;
using Mode = HandshakeFaultServer::Mode;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Short, so that the table runs quickly; the margin is generous for a loaded machine.
constexpr auto kTimeOut = 1500ms;
constexpr auto kMargin = 2s;

struct HandshakeFault {
  const char* name;
  Mode mode;
  const char* cause;
};

void PrintTo(const HandshakeFault& c, std::ostream* os) { *os << c.name; }

class HandshakeFaultTest : public testing::TestWithParam<HandshakeFault> {};

TEST_P(HandshakeFaultTest, EndsInAnErrorWithinTheBound) {
  const HandshakeFault& c = GetParam();
  HandshakeFaultServer server(c.mode);
  TBlockingWait wait;
  TNMHTTP http(wait);
  int outcomes = 0;
  http.OnSuccess = [&outcomes](CmdType) { ++outcomes; };
  http.OnFailure = [&outcomes](CmdType) { ++outcomes; };
  http.TimeOut = static_cast<int>(kTimeOut.count());
  const auto start = Clock::now();
  // No CA is trusted: the handshake never comes as far as the server's certificate.
  const auto error = GetError(http, server.BaseUrl() + "/");
  const auto elapsed = Clock::now() - start;
  EXPECT_LT(elapsed, kTimeOut + kMargin);
  ASSERT_TRUE(error);
  EXPECT_FALSE(error->certificate) << error->message;
  EXPECT_NE(error->message.find(c.cause), std::string::npos) << error->message;
  EXPECT_EQ(outcomes, 0);
  // One hello, so the error came from the handshake, and it was not tried again.
  EXPECT_EQ(server.HandshakesBegun(), 1u);
}

// A plain reply is named as such on every system, short or long.
INSTANTIATE_TEST_SUITE_P(
    Servers, HandshakeFaultTest,
    testing::Values(HandshakeFault{"Stalls", Mode::Stall, "Timed out"},
                    HandshakeFault{"Drips", Mode::Drip, "Timed out"},
                    HandshakeFault{"ClosesInTheHandshake", Mode::CloseAtOnce,
                                   "closed the connection during the TLS handshake"},
                    HandshakeFault{"AnswersHttpsInPlain", Mode::PlainReply,
                                   "The TLS handshake failed: the server answered in plain http"},
                    HandshakeFault{"AnswersHttpsWithALongPlainPage", Mode::LongPlainReply,
                                   "The TLS handshake failed: the server answered in plain http"}),
    testing::PrintToStringParamName());

TEST(HandshakeStopTest, AStopEndsAHandshakeAtOnce) {
  HandshakeFaultServer server(Mode::Stall);
  std::stop_source stop;
  TBlockingWait stoppable(stop.get_token());
  TNMHTTP http(stoppable);
  http.TimeOut = 20000;
  // The stop comes inside the handshake, once the server has the hello, however long a
  // loaded machine takes to get there.
  Clock::time_point stopped;
  std::jthread stopper([&stop, &server, &stopped] {
    const auto giveUp = Clock::now() + 10s;
    while (server.HandshakesBegun() == 0 && Clock::now() < giveUp) {
      std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(100ms);
    stopped = Clock::now();
    stop.request_stop();
  });
  const auto error = GetError(http, server.BaseUrl() + "/");
  const auto ended = Clock::now();
  stopper.join();
  EXPECT_LT(ended - stopped, kMargin);
  ASSERT_TRUE(error);
  EXPECT_NE(error->message.find("stopped"), std::string::npos) << error->message;
  EXPECT_EQ(server.HandshakesBegun(), 1u);
}

}  // namespace
}  // namespace tolvane
