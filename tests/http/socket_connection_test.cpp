#include "http/socket_connection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "http/http_error.h"
#include "tests/support/case_name.h"
#include "tests/support/stream_socket.h"

namespace tolvane::http {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::StreamSocket;

constexpr auto kTimeOut = 1s;
// Long enough that the share of an address that never answers (half of it here) leaves
// seconds to spare, however loaded the machine.
constexpr auto kLongTimeOut = 4s;

// A socket on a port of 127.0.0.1 that either accepts connections, refuses them (bound but
// not listening) or never answers them: its queue of one connection is full, so the system
// drops each further attempt to connect without a reply.
class LoopbackPort {
 public:
  enum Kind { kAccepts, kRefuses, kNeverAnswers };

  explicit LoopbackPort(Kind kind) : socket_(StreamSocket::Bound("127.0.0.1")) {
    address_.bytes = socket_.LocalAddress();
    if (kind == kRefuses) return;
    socket_.Listen(kind == kNeverAnswers ? 0 : 8);
    if (kind == kNeverAnswers) filler_ = StreamSocket::ConnectedTo(address_.bytes);
  }

  const SocketAddress& Address() const { return address_; }

  // Whether a connection waits to be accepted, waiting a bounded time for it to arrive.
  bool HasConnection() const {
    return test::WaitFor(socket_, test::Readiness::kReadable, nullptr, Clock::now() + 5s) ==
           test::Woken::kReady;
  }

 private:
  StreamSocket socket_;
  StreamSocket filler_;
  SocketAddress address_;
};

void PrintTo(LoopbackPort::Kind kind, std::ostream* os) {
  *os << (kind == LoopbackPort::kRefuses ? "Refuses" : "NeverAnswers");
}

class FirstAddressFails : public ::testing::TestWithParam<LoopbackPort::Kind> {};

TEST_P(FirstAddressFails, TheNextOneIsTriedWithinTheTimeOut) {
  const LoopbackPort first(GetParam());
  const LoopbackPort second(LoopbackPort::kAccepts);
  const auto deadline = Clock::now() + kLongTimeOut;
  EXPECT_NO_THROW(SocketConnection::Connect({first.Address(), second.Address()}, deadline));
  EXPECT_LT(Clock::now(), deadline);
  EXPECT_TRUE(second.HasConnection());
}

INSTANTIATE_TEST_SUITE_P(Kinds, FirstAddressFails,
                         ::testing::Values(LoopbackPort::kRefuses, LoopbackPort::kNeverAnswers),
                         tolvane::test::PrintedCaseName());

TEST(SocketConnect, AddressesThatNeverAnswerTakeTheWholeTimeOutAndNoMore) {
  const LoopbackPort first(LoopbackPort::kNeverAnswers);
  const LoopbackPort second(LoopbackPort::kNeverAnswers);
  const auto start = Clock::now();
  EXPECT_THROW(SocketConnection::Connect({first.Address(), second.Address()}, start + kTimeOut),
               EHttpError);
  const auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, kTimeOut);
  EXPECT_LT(elapsed, 5 * kTimeOut);
}

}  // namespace
}  // namespace tolvane::http
