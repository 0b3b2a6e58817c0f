#include "http/name_lookup.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "http/http_error.h"

namespace tolvane::http {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A lookup that outlives its bound, or that is never waited for (a request that fails
// first, at a CA file that cannot be read), is left to finish on its own thread without
// touching anything of the caller's: the resolver holds on until the caller has gone.
TEST(HostLookup, AnAbandonedLookupFinishesOnItsOwnThread) {
  for (const bool waited : {true, false}) {
    SCOPED_TRACE(waited ? "outlived its bound" : "never waited for");
    std::promise<void> callerGone;
    auto resolverDone = std::make_shared<std::promise<void>>();
    const Resolver slow = [gone = callerGone.get_future().share(), resolverDone](
                              const std::string& host, int port) {
      gone.wait();
      auto addresses = ResolveHost(host, port);
      resolverDone->set_value();
      return addresses;
    };
    {
      HostLookup lookup(slow, "localhost", 80);
      if (waited) {
        EXPECT_THROW(lookup.Wait(Clock::now() + 10ms), EHttpError);
      }
    }
    callerGone.set_value();
    EXPECT_EQ(resolverDone->get_future().wait_for(10s), std::future_status::ready);
  }
}

struct Host {
  const char* text;
  std::vector<SocketFamily> literal;  // empty: a name, for the resolver
};

void PrintTo(const Host& host, std::ostream* os) { *os << host.text; }

class LiteralTest : public testing::TestWithParam<Host> {};

// An address's text is read at once, past a resolver that never answers and a deadline that
// has passed; anything else is the resolver's.
TEST_P(LiteralTest, IsReadWithoutTheResolver) {
  const ResolverOverride refusing([](const std::string& host, int) -> std::vector<SocketAddress> {
    throw EHttpError("resolver asked for " + host);
  });
  const Host& host = GetParam();
  if (host.literal.empty()) {
    EXPECT_THROW(HostLookup(host.text, 80).Wait(Clock::now() - 1s), EHttpError);
    return;
  }
  std::vector<SocketFamily> families;
  for (const SocketAddress& address : HostLookup(host.text, 80).Wait(Clock::now() - 1s)) {
    families.push_back(address.family);
  }
  EXPECT_EQ(families, host.literal);
}

INSTANTIATE_TEST_SUITE_P(Hosts, LiteralTest,
                         testing::Values(Host{"127.0.0.1", {SocketFamily::IPv4}},
                                         Host{"::1", {SocketFamily::IPv6}},
                                         Host{"2001:db8::7", {SocketFamily::IPv6}},
                                         Host{"localhost", {}}, Host{"127.0.0.1.example", {}},
                                         Host{"", {}}));

TEST(HostLookup, StopEndsTheWaitAtOnce) {
  std::promise<void> callerGone;
  const Resolver never = [gone = callerGone.get_future().share()](const std::string&, int) {
    gone.wait();
    return std::vector<SocketAddress>{};
  };
  std::stop_source stop;
  stop.request_stop();
  const auto start = Clock::now();
  EXPECT_THROW(HostLookup(never, "localhost", 80).Wait(start + 60s, stop.get_token()), EHttpError);
  EXPECT_LT(Clock::now() - start, 30s);
  callerGone.set_value();
}

TEST(HostLookup, ResolvesWithinItsBound) {
  EXPECT_FALSE(HostLookup("localhost", 80).Wait(Clock::now() + 5s).empty());
}

// A request's TLS starts while its host is looked up: the lookup must be under way before
// anyone waits for it, and its answer kept until then.
TEST(HostLookup, RunsBeforeItIsWaitedFor) {
  auto asked = std::make_shared<std::promise<void>>();
  const Resolver answering = [asked](const std::string& host, int port) {
    auto addresses = ResolveHost(host, port);
    asked->set_value();
    return addresses;
  };
  HostLookup lookup(answering, "localhost", 80);
  ASSERT_EQ(asked->get_future().wait_for(10s), std::future_status::ready);
  EXPECT_FALSE(lookup.Wait(Clock::now() + 10s).empty());
}

}  // namespace
}  // namespace tolvane::http
