// A request over both families: sent over IPv4 and then IPv6, and what the boxes show of the
// two, when each family answers, fails or has no way to the service.
#include "request/both_families.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "http/blocking_wait.h"
#include "request/request_client.h"
#include "resources/texts.h"
#include "tests/support/dual_stack_name.h"
#include "tests/support/loopback_server.h"

namespace tolvane::request {
namespace {

using test::DualStackName;
using test::LoopbackServer;
using Offer = DualStackName::Offer;

const char kAddressFour[] = "HTTP/1.0 200 OK\r\n\r\n203.0.113.7,t\r\n";
const char kAddressSix[] = "HTTP/1.0 200 OK\r\n\r\n2001:db8::7,t";
const char kNotFound[] = "HTTP/1.0 404 Not Found\r\n\r\nno such name";
const AnsiString k404NG =
    std::string(texts::kFailureStatusPrefix) + "404" + texts::kFailureStatusSuffix;
// The status of kNotFound with the service's reason.
const AnsiString kNotFoundNG = k404NG + texts::kFailureReasonLead + "no such name";

// Each member is built from the one declared before it: the stop token goes to the wait, the wait
// to http, and http to the client. Reordering them would hand a constructor a member not yet
// built. Destruction runs the other way, so none outlives the one it was built from.
class BothFamiliesTest : public testing::Test {
 protected:
  // The family is a setting of http and not an argument of Send, so each test here goes over both
  // families unless its URL or a stop prevents it.
  BothFamiliesTest() { http.Transport.family = AddressFamily::Both; }

  // The default URL needs no DualStackName object, but a test that relies on it must keep one
  // alive while it sends, since that object holds the two servers.
  RequestResult Send(RequestKind kind, const AnsiString& url = DualStackName::Url()) {
    return client.Send(kind, url, "alice", 5000);
  }

  std::stop_source stop;
  TBlockingWait wait{stop.get_token()};
  TNMHTTP http{wait};
  RequestClient client{http};
};

// One row gives each server's reply and how its family is offered, then the joined result. Under
// Refused or NoAddress the reply is never sent, so its text does not matter there. An empty
// optional means that the result carries no address, as after a set.
struct FamiliesCase {
  const char* title;
  RequestKind kind;
  const char* ipv4Reply;
  Offer ipv4Offer;
  const char* ipv6Reply;
  Offer ipv6Offer;
  RequestOutcome outcome;
  AnsiString status;
  std::optional<AnsiString> address;
};

// GoogleTest finds this by argument-dependent lookup and prints the title in its messages; without
// it a failing row would be shown as raw bytes.
void PrintTo(const FamiliesCase& c, std::ostream* os) { *os << c.title; }

class FamiliesTableTest : public BothFamiliesTest,
                          public testing::WithParamInterface<FamiliesCase> {};

// Each family's outcome shows under its name, and the result is the worse of the two.
TEST_P(FamiliesTableTest, ShowsEachFamilyUnderItsName) {
  const FamiliesCase& c = GetParam();
  // The object has to stay in scope to the end of the test, because the request heads its servers
  // recorded are read after Send.
  const auto name =
      DualStackName::Make(LoopbackServer::Respond(c.ipv4Reply),
                          LoopbackServer::Respond(c.ipv6Reply), c.ipv4Offer, c.ipv6Offer);
  if (!name) GTEST_SKIP() << "no IPv6 loopback";
  const RequestResult result = Send(c.kind);
  EXPECT_EQ(result.outcome, c.outcome);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.address, c.address);
  // ASSERT and not EXPECT, because the next lines index both entries and must not run on a shorter
  // list.
  ASSERT_EQ(result.families.size(), 2u);
  EXPECT_EQ(result.families[0].family, AddressFamily::IPv4);
  EXPECT_EQ(result.families[1].family, AddressFamily::IPv6);
  // The closing space is the one before the HTTP version in the request line, so a longer name
  // that merely begins with alice would not match.
  const std::string query = c.kind == RequestKind::Set ? "?set=alice " : "?get=alice ";
  for (const LoopbackServer* server : {&name->ipv4(), &name->ipv6()}) {
    const bool served =
        server == &name->ipv4() ? c.ipv4Offer == Offer::Served : c.ipv6Offer == Offer::Served;
    // A family that is refused or has no address must leave its server without any request, which
    // shows that its traffic did not slip over to the other one. The assertion also guards the
    // index below.
    ASSERT_EQ(server->RequestHeads().size(), served ? 1u : 0u);
    if (served) {
      EXPECT_NE(server->RequestHeads()[0].find(query), std::string::npos);
    }
  }
}

// Held as an AnsiString so that the rows can join string literals to it with +, which two plain
// character arrays would not allow.
const AnsiString kNG = texts::kNetworkError;

// The outcomes rank Error above Failure above Success: a 404 over IPv4 with a refused IPv6 gives
// Error, and the same 404 beside a good IPv6 reply gives Failure. A family without an address
// keeps its label with nothing after it, hence the two spaces in "IPv4:  | IPv6: 2001:db8::7". The
// titles become test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FamiliesTableTest,
    testing::Values(
        FamiliesCase{"GetShowsBothAddressesIPv4First", RequestKind::Get, kAddressFour,
                     Offer::Served, kAddressSix, Offer::Served, RequestOutcome::Success,
                     "IPv4: 203.0.113.7,t | IPv6: 2001:db8::7,t",
                     "IPv4: 203.0.113.7 | IPv6: 2001:db8::7"},
        FamiliesCase{"SetShowsBothRepliesAndLeavesTheAddress", RequestKind::Set,
                     "HTTP/1.0 200 OK\r\n\r\nOK four", Offer::Served,
                     "HTTP/1.0 200 OK\r\n\r\nOK six", Offer::Served, RequestOutcome::Success,
                     "IPv4: OK four | IPv6: OK six", std::nullopt},
        FamiliesCase{"NothingListeningOverIPv6IsItsError", RequestKind::Get, kAddressFour,
                     Offer::Served, kAddressSix, Offer::Refused, RequestOutcome::Error,
                     "IPv4: 203.0.113.7,t | IPv6: " + kNG, "IPv4: 203.0.113.7 | IPv6: "},
        FamiliesCase{"NoIPv6AddressIsItsError", RequestKind::Set, "HTTP/1.0 200 OK\r\n\r\nOK",
                     Offer::Served, kAddressSix, Offer::NoAddress, RequestOutcome::Error,
                     "IPv4: OK | IPv6: " + kNG, std::nullopt},
        FamiliesCase{"NoIPv4AddressIsItsError", RequestKind::Get, kAddressFour, Offer::NoAddress,
                     kAddressSix, Offer::Served, RequestOutcome::Error,
                     "IPv4: " + kNG + " | IPv6: 2001:db8::7,t", "IPv4:  | IPv6: 2001:db8::7"},
        FamiliesCase{"AFailureStatusEmptiesOnlyItsFamilysAddress", RequestKind::Get, kNotFound,
                     Offer::Served, kAddressSix, Offer::Served, RequestOutcome::Failure,
                     "IPv4: " + kNotFoundNG + " | IPv6: 2001:db8::7,t",
                     "IPv4:  | IPv6: 2001:db8::7"},
        FamiliesCase{"AnErrorIsWorseThanAFailureStatus", RequestKind::Set, kNotFound, Offer::Served,
                     kAddressSix, Offer::Refused, RequestOutcome::Error,
                     "IPv4: " + kNotFoundNG + " | IPv6: " + kNG, std::nullopt}),
    [](const auto& param) { return std::string(param.param.title); });

// IPv4 goes first, then IPv6, each over its own family, whatever order the name gives.
TEST_F(BothFamiliesTest, SendsOverIPv4AndThenIPv6) {
  // Guards the list, which the handlers of two separate servers write to.
  std::mutex mutex;
  std::vector<std::string> order;
  const auto recording = [&](const char* family, const char* reply) {
    // The family and the reply are captured by value because they are parameters of the outer
    // lambda and are gone once it returns. The mutex and the list belong to the test and are
    // captured by reference.
    return [&, family, reply](LoopbackServer::Connection& connection) {
      {
        // The entry is made before the reply goes out, so the client cannot start on the next
        // family before this one is recorded. The inner block releases the lock before the send.
        const std::lock_guard lock(mutex);
        order.push_back(family);
      }
      connection.Send(reply);
    };
  };
  const auto name = DualStackName::Make(recording("4", kAddressFour), recording("6", kAddressSix));
  if (!name) GTEST_SKIP() << "no IPv6 loopback";
  Send(RequestKind::Set);
  Send(RequestKind::Get);
  EXPECT_EQ(order, (std::vector<std::string>{"4", "6", "4", "6"}));
  // The sends must leave the setting as the fixture made it, or later requests would no longer
  // cover both families.
  EXPECT_EQ(http.Transport.family, AddressFamily::Both);
}

// A get that comes to nothing over one family keeps that family's address, as the address
// box does with one family.
TEST_F(BothFamiliesTest, AFamilyThatCameToNothingKeepsItsAddress) {
  int sixAnswers = 0;
  const auto name = DualStackName::Make(LoopbackServer::Respond(kAddressFour),
                                        [&](LoopbackServer::Connection& connection) {
                                          // The counter is tested before it is raised: the first
                                          // connection sees 0 and gets an address, and each later
                                          // one is reset without a status line.
                                          if (sixAnswers++ == 0) {
                                            connection.Send(kAddressSix);
                                          } else {
                                            connection.Reset();
                                          }
                                        });
  if (!name) GTEST_SKIP() << "no IPv6 loopback";
  // This first get is what gives the client an IPv6 address to keep. In the table a fresh client
  // has none, so there a family in error shows an empty address.
  EXPECT_TRUE(Send(RequestKind::Get).Succeeded());
  const RequestResult second = Send(RequestKind::Get);
  EXPECT_EQ(second.outcome, RequestOutcome::Error);
  EXPECT_EQ(second.address, "IPv4: 203.0.113.7 | IPv6: 2001:db8::7");
  // The address is kept in the client for each family, so it outlasts the result it came with.
  EXPECT_EQ(client.FamilyAddress(AddressFamily::IPv6), "2001:db8::7");
  EXPECT_EQ(FailureText(second), "IPv6: " + kNG);
}

// An address in the URL belongs to one family: the other is told so at once, and the service
// is not asked twice over the same family.
TEST_F(BothFamiliesTest, AnAddressInTheUrlIsReachedByItsFamilyAlone) {
  const LoopbackServer server(LoopbackServer::Respond(kAddressFour));
  const RequestResult result = Send(RequestKind::Get, server.BaseUrl() + "/r.cgi");
  EXPECT_EQ(result.outcome, RequestOutcome::Error);
  EXPECT_EQ(result.status, "IPv4: 203.0.113.7,t | IPv6: " + kNG);
  // Inside a family's own result the cause has no family name in front; the name is added when the
  // results are joined.
  EXPECT_EQ(result.families[1].result.cause,
            "The URL names an IPv4 address, which IPv6 cannot reach");
  EXPECT_EQ(server.RequestHeads().size(), 1u);
}

// A stop during the IPv4 request sends no IPv6 request.
TEST_F(BothFamiliesTest, AStopDuringTheFirstFamilySendsNoSecond) {
  const auto name = DualStackName::Make(
      [&](LoopbackServer::Connection& connection) {
        // The stop comes while the IPv4 request is under way. The handler then sends nothing and
        // waits for the client to close, so only the stop can end the request.
        stop.request_stop();
        connection.WaitForClientClose();
      },
      LoopbackServer::Respond(kAddressSix));
  if (!name) GTEST_SKIP() << "no IPv6 loopback";
  const RequestResult result = Send(RequestKind::Set);
  EXPECT_EQ(result.outcome, RequestOutcome::Error);
  // The family that was never tried still has its entry, with a text of its own in place of the
  // network error.
  EXPECT_EQ(result.families[1].result.status, texts::kRequestStopped);
  EXPECT_TRUE(name->ipv6().RequestHeads().empty());
}

// The warning icon's tip names each family that failed, and only those.
TEST(FailureText, NamesTheFamiliesThatFailed) {
  // Join is given ready results, so the texts are checked without a server.
  BothFamilies both;
  const RequestResult ok = AnsweredResult(RequestKind::Set, true, 200, "OK", "");
  const RequestResult failed = AnsweredResult(RequestKind::Set, false, 404, "no", "");
  const RequestResult unreachable = ErrorResult("refused");
  const AnsiString failedText = k404NG + texts::kFailureReasonLead + "no";
  EXPECT_EQ(FailureText(both.Join(failed, ok)), "IPv4: " + failedText);
  EXPECT_EQ(FailureText(both.Join(failed, unreachable)), "IPv4: " + failedText + " | IPv6: " + kNG);
  // The cause is labelled by family as well, and the family that succeeded adds nothing to it.
  EXPECT_EQ(both.Join(ok, unreachable).cause, "IPv6: refused");
  // A result that was not joined has no families to name, so its status stands without a label.
  EXPECT_EQ(FailureText(unreachable), kNG);
}

}  // namespace
}  // namespace tolvane::request
