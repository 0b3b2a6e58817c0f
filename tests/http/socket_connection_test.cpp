#include "platform/rtl/http/socket_connection.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/exceptions.h"
#include "tests/support/case_name.h"

namespace tolvane::http {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kTimeOut = 1s;
// Long enough that the share of an address that never answers (half of it here) leaves
// seconds to spare, however loaded the machine.
constexpr auto kLongTimeOut = 4s;

class Socket {
 public:
  Socket() : handle_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    if (handle_ < 0) throw std::runtime_error("socket");
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() { ::close(handle_); }
  int Get() const { return handle_; }

 private:
  int handle_;
};

// A socket on a port of 127.0.0.1 that either accepts connections, refuses them (bound but
// not listening) or never answers them: its queue of one connection is full, so the system
// drops each further attempt to connect without a reply.
class LoopbackPort {
 public:
  enum Kind { kAccepts, kRefuses, kNeverAnswers };

  explicit LoopbackPort(Kind kind) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(socket_.Get(), AsSockaddr(address), length) != 0 ||
        ::getsockname(socket_.Get(), AsSockaddr(address), &length) != 0) {
      throw std::runtime_error("bind");
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(&address);
    address_.bytes.assign(bytes, bytes + length);
    if (kind == kRefuses) return;
    if (::listen(socket_.Get(), kind == kNeverAnswers ? 0 : 8) != 0) {
      throw std::runtime_error("listen");
    }
    if (kind == kNeverAnswers &&
        ::connect(filler_.Get(), AsSockaddr(address), sizeof address) != 0) {
      throw std::runtime_error("connect");
    }
  }

  const SocketAddress& Address() const { return address_; }

  // Whether a connection waits to be accepted, waiting a bounded time for it to arrive.
  bool HasConnection() const {
    pollfd entry{socket_.Get(), POLLIN, 0};
    return ::poll(&entry, 1, 5000) == 1;
  }

 private:
  static sockaddr* AsSockaddr(sockaddr_in& address) {
    return reinterpret_cast<sockaddr*>(&address);
  }

  Socket socket_;
  Socket filler_;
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
