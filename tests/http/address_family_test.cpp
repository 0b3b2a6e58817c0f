// A name with addresses of both families, each served on its own loopback address: the
// family setting decides which of them a request reaches.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "http/blocking_wait.h"
#include "http/http_error.h"
#include "http/name_lookup.h"
#include "http/nmhttp.h"
#include "tests/support/loopback_server.h"

namespace tolvane {
namespace {

using test::LoopbackServer;

const std::string kOk = "HTTP/1.0 200 OK\r\n\r\nok";

class AddressFamilyTest : public testing::Test {
 protected:
  AddressFamilyTest() {
    try {
      v6.emplace(LoopbackServer::Respond(kOk), "::1");
    } catch (const std::exception&) {
      // No IPv6 loopback here: the cases that need it are skipped.
    }
  }

  // "dual.test" resolves to ::1 first, then 127.0.0.1, each at its own server's port.
  http::ResolverOverride DualName(bool withIpv4 = true) {
    const int v4Port = v4.Port();
    const int v6Port = v6 ? v6->Port() : 0;
    return http::ResolverOverride([=](const std::string&, int) {
      std::vector<http::SocketAddress> addresses;
      if (v6Port != 0) addresses = http::ResolveHost("::1", v6Port);
      if (withIpv4) {
        const auto four = http::ResolveHost("127.0.0.1", v4Port);
        addresses.insert(addresses.end(), four.begin(), four.end());
      }
      return addresses;
    });
  }

  TBlockingWait wait;
  TNMHTTP http{wait};
  LoopbackServer v4{LoopbackServer::Respond(kOk)};
  std::optional<LoopbackServer> v6;
};

TEST_F(AddressFamilyTest, IPv4IsTheDefault) {
  const auto names = DualName();
  EXPECT_EQ(http.Transport.family, AddressFamily::IPv4);
  http.Get("http://dual.test:8080/");
  EXPECT_EQ(v4.RequestHeads().size(), 1u);
  if (v6) {
    EXPECT_TRUE(v6->RequestHeads().empty());
  }
}

TEST_F(AddressFamilyTest, IPv6AndAnyReachTheIpv6Address) {
  if (!v6) GTEST_SKIP() << "no IPv6 loopback";
  const auto names = DualName();
  http.Transport.family = AddressFamily::IPv6;
  http.Get("http://dual.test:8080/six");
  http.Transport.family = AddressFamily::Any;  // the system's order: ::1 first here
  http.Get("http://dual.test:8080/any");
  EXPECT_TRUE(v4.RequestHeads().empty());
  ASSERT_EQ(v6->RequestHeads().size(), 2u);
  EXPECT_TRUE(v6->RequestHeads()[1].starts_with("GET /any "));
}

TEST_F(AddressFamilyTest, AHostWithoutTheFamilyIsAnErrorThatSaysSo) {
  if (!v6) GTEST_SKIP() << "no IPv6 loopback";
  const auto names = DualName(false);
  try {
    http.Get("http://dual.test:8080/");
    ADD_FAILURE() << "sent";
  } catch (const EHttpError& error) {
    EXPECT_EQ(std::string(error.what()), "Host dual.test has no IPv4 address");
  }
  EXPECT_TRUE(v6->RequestHeads().empty());
}

// A family setting that names none of them is refused before any exchange, even for an
// address written in the URL, which no family setting chooses for.
TEST_F(AddressFamilyTest, AFamilyOfNoNameIsRefusedBeforeAnyExchange) {
  const auto names = DualName();
  http.Transport.family = AddressFamily::Invalid;
  for (const AnsiString& url : {AnsiString("http://dual.test:8080/"), v4.BaseUrl() + "/"}) {
    try {
      http.Get(url);
      ADD_FAILURE() << "sent to " << url;
    } catch (const EHttpError& error) {
      EXPECT_EQ(std::string(error.what()),
                "The address family in the settings is none of ipv4, ipv6, both and any");
    }
  }
  EXPECT_TRUE(v4.RequestHeads().empty());
}

}  // namespace
}  // namespace tolvane
