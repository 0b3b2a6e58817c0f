// The client over TLS against a loopback server with certificates made for the test: what
// verifies, what does not and why, and what a TLS server makes of plain http. Servers that
// fail the handshake without TLS are handshake_fault_test.cpp's.
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "http/blocking_wait.h"
#include "http/nmhttp.h"
#include "tests/http/get_error.h"
#include "tests/support/case_name.h"
#include "tests/support/loopback_server.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_pki.h"
#include "tests/support/tls_test_server.h"

namespace tolvane {
namespace {

using test::LoopbackServer;
using test::TestPki;
using test::TlsTestServer;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kShortTimeOut = 1500ms;
constexpr auto kMargin = 2s;

const std::string kOk = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok";

// A client, a folder, and certificates of the test's own.
class HttpsTest : public testing::Test {
 protected:
  HttpsTest() {
    http.OnSuccess = [this](CmdType) { ++successes; };
    http.OnFailure = [this](CmdType) { ++failures; };
  }

  TlsTestServer& Serve(const TestPki::Leaf& leaf, TlsTestServer::Handler handler,
                       int maxVersion = 0, bool endsSession = true) {
    const auto files = pki.Make("server", leaf);
    TlsTestServer::Options options;
    options.endsSession = endsSession;
    options.certificateFile = files.certificate;
    options.keyFile = files.key;
    options.maxVersion = maxVersion;
    if (maxVersion != 0) options.minVersion = maxVersion;
    return server.emplace(options, std::move(handler));
  }
  TlsTestServer& ServeLocalhost(std::string reply = kOk) {
    return Serve({.subject = "localhost"}, [reply](const std::string&) { return reply; });
  }
  std::string LocalhostUrl(const TlsTestServer& s, const std::string& target = "/") const {
    return "https://localhost:" + std::to_string(s.Port()) + target;
  }
  void TrustTestCa() { http.Transport.caFile = pki.CaFile(); }

  std::optional<Thrown> GetError(const std::string& url) { return tolvane::GetError(http, url); }

  test::ScratchDir dir;
  TestPki pki{dir.path().string()};
  TBlockingWait wait;
  TNMHTTP http{wait};
  int successes = 0;
  int failures = 0;
  std::optional<TlsTestServer> server;
};

struct VerifyCase {
  const char* name;
  TestPki::Leaf leaf;
  const char* urlHost;  // "localhost" or an address
  bool trustCa;
  const char* cause;  // empty: the Get succeeds
};

void PrintTo(const VerifyCase& c, std::ostream* os) { *os << c.name; }

class VerifyTest : public HttpsTest, public testing::WithParamInterface<VerifyCase> {};

TEST_P(VerifyTest, VerifiesTheChainAndTheName) {
  const VerifyCase& c = GetParam();
  const auto& s = Serve(c.leaf, [](const std::string&) { return kOk; });
  if (c.trustCa) TrustTestCa();
  const auto error =
      GetError(std::string("https://") + c.urlHost + ":" + std::to_string(s.Port()) + "/");
  if (std::string(c.cause).empty()) {
    EXPECT_FALSE(error) << error->message;
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(http.Body, "ok");
    return;
  }
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->certificate) << error->message;
  EXPECT_NE(error->message.find(c.cause), std::string::npos) << error->message;
  EXPECT_TRUE(s.RequestHeads().empty());
  EXPECT_EQ(successes + failures, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Certificates, VerifyTest,
    testing::Values(
        VerifyCase{"ValidName", {.subject = "localhost"}, "localhost", true, ""},
        VerifyCase{"ValidAddress", {.subject = "127.0.0.1"}, "127.0.0.1", true, ""},
        VerifyCase{"Expired",
                   {.subject = "localhost", .validFromDays = -30, .validToDays = -1},
                   "localhost",
                   true,
                   "has expired"},
        VerifyCase{"NotYetValid",
                   {.subject = "localhost", .validFromDays = 1, .validToDays = 30},
                   "localhost",
                   true,
                   "not yet valid"},
        VerifyCase{
            "WrongName", {.subject = "other.test"}, "localhost", true, "does not name this host"},
        VerifyCase{
            "WrongAddress", {.subject = "127.0.0.2"}, "127.0.0.1", true, "does not name this host"},
        VerifyCase{"NameInTheCommonNameOnly",
                   {.subject = "localhost", .altName = false},
                   "localhost",
                   true,
                   "does not name this host"},
        VerifyCase{"AddressInTheCommonNameOnly",
                   {.subject = "127.0.0.1", .altName = false},
                   "127.0.0.1",
                   true,
                   "does not name this host"},
        VerifyCase{"NameForAnAddress",
                   {.subject = "localhost"},
                   "127.0.0.1",
                   true,
                   "does not name this host"},
        VerifyCase{"SelfSigned",
                   {.subject = "localhost", .selfSigned = true},
                   "localhost",
                   true,
                   "self-signed"},
        VerifyCase{"ForClientsOnly",
                   {.subject = "localhost", .usage = "clientAuth"},
                   "localhost",
                   true,
                   "not for a server"},
        VerifyCase{"WrongSignature",
                   {.subject = "localhost", .signedByItsOwnKey = true},
                   "localhost",
                   true,
                   "signature is wrong"},
        VerifyCase{"IssuerNotTrusted",
                   {.subject = "localhost"},
                   "localhost",
                   false,
                   "issuer is not trusted"}),
    testing::PrintToStringParamName());

// The system's store, as a hashed folder of certificates, here one of the test's own.
TEST_F(HttpsTest, TrustsTheSystemStoreWithoutACaFile) {
  const auto& s = ServeLocalhost();
  const std::string store = dir / "store";
  std::filesystem::create_directory(store);
  FILE* file = std::fopen(pki.CaFile().c_str(), "r");
  ASSERT_NE(file, nullptr);
  X509* ca = PEM_read_X509(file, nullptr, nullptr, nullptr);
  std::fclose(file);
  ASSERT_NE(ca, nullptr);
  char hashed[16];
  std::snprintf(hashed, sizeof hashed, "%08lx.0", X509_subject_name_hash(ca));
  X509_free(ca);
  std::filesystem::copy_file(pki.CaFile(), store + "/" + hashed);
  const char* variable = X509_get_default_cert_dir_env();
  const char* before = std::getenv(variable);
  const std::optional<std::string> saved =
      before ? std::optional<std::string>(before) : std::nullopt;
  ::setenv(variable, store.c_str(), 1);
  const auto error = GetError(LocalhostUrl(s));
  if (saved) {
    ::setenv(variable, saved->c_str(), 1);
  } else {
    ::unsetenv(variable);
  }
  EXPECT_FALSE(error) << error->message;
  EXPECT_EQ(http.Body, "ok");
}

TEST_F(HttpsTest, SendsTheAddressByteForByteWithTheHostAndCredentials) {
  const auto& s = ServeLocalhost();
  TrustTestCa();
  const std::string host = "localhost:" + std::to_string(s.Port());
  http.Get("https://us%65r:p%40ss@" + host + "/c.cgi?get=a b&\x93\xfa");
  http.Get("https://" + host + "/plain");
  const std::vector<std::string> expected = {
      // "user:p@ss" in base64
      "GET /c.cgi?get=a b&\x93\xfa HTTP/1.0\r\nHost: " + host +
          "\r\nAuthorization: Basic dXNlcjpwQHNz\r\n\r\n",
      "GET /plain HTTP/1.0\r\nHost: " + host + "\r\n\r\n"};
  EXPECT_EQ(s.RequestHeads(), expected);
}

TEST_F(HttpsTest, CredentialsNeverReachAMessage) {
  const auto& s = Serve({.subject = "other.test"}, [](const std::string&) { return kOk; });
  TrustTestCa();
  const auto error = GetError("https://user:secret@localhost:" + std::to_string(s.Port()) + "/");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message.find("secret"), std::string::npos) << error->message;
  const auto plain = GetError("http://user:secret@localhost:1/");
  ASSERT_TRUE(plain);
  EXPECT_NE(plain->message.find("in the clear"), std::string::npos) << plain->message;
  EXPECT_EQ(plain->message.find("secret"), std::string::npos) << plain->message;
}

TEST_F(HttpsTest, ChunkedBodiesAndTheBodyBoundHoldOverTls) {
  const auto& s = ServeLocalhost(
      "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n1.2\r\n4\r\n.3.4\r\n0\r\n\r\n");
  TrustTestCa();
  http.Get(LocalhostUrl(s));
  EXPECT_EQ(http.Body, "1.2.3.4");
  server.reset();
  const auto& big =
      ServeLocalhost("HTTP/1.0 200 OK\r\n\r\n" + std::string(TNMHTTP::kMaxBodyBytes + 1, 'x'));
  EXPECT_TRUE(GetError(LocalhostUrl(big)));
}

struct SessionEndCase {
  const char* name;
  std::string reply;
  bool endsSession;   // with close_notify
  const char* cause;  // empty: the Get succeeds with the body "OK adv"
};

void PrintTo(const SessionEndCase& c, std::ostream* os) { *os << c.name; }

class SessionEndTest : public HttpsTest, public testing::WithParamInterface<SessionEndCase> {};

// A close without close_notify can come from anyone on the path: it ends a reply that only
// its framing has shown whole.
TEST_P(SessionEndTest, AReplyToTheCloseNeedsTheSessionsEnd) {
  const SessionEndCase& c = GetParam();
  const auto& s = Serve(
      {.subject = "localhost"}, [&c](const std::string&) { return c.reply; }, 0, c.endsSession);
  TrustTestCa();
  const auto error = GetError(LocalhostUrl(s));
  if (std::string(c.cause).empty()) {
    EXPECT_FALSE(error) << error->message;
    EXPECT_EQ(http.Body, "OK adv");
    return;
  }
  ASSERT_TRUE(error);
  EXPECT_FALSE(error->certificate);
  EXPECT_NE(error->message.find(c.cause), std::string::npos) << error->message;
  EXPECT_EQ(successes + failures, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, SessionEndTest,
    testing::Values(
        SessionEndCase{"ToTheCloseWithoutTheSessionsEnd", "HTTP/1.0 200 OK\r\n\r\nOK adv", false,
                       "without ending the TLS session"},
        SessionEndCase{"HeadCutWithoutTheSessionsEnd", "HTTP/1.0 200 OK\r\nServer: x", false,
                       "without ending the TLS session"},
        SessionEndCase{"ToTheSessionsEnd", "HTTP/1.0 200 OK\r\n\r\nOK adv", true, ""},
        SessionEndCase{"ByItsLengthWithoutTheSessionsEnd",
                       "HTTP/1.0 200 OK\r\nContent-Length: 6\r\n\r\nOK adv", false, ""},
        SessionEndCase{
            "InChunksWithoutTheSessionsEnd",
            "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n6\r\nOK adv\r\n0\r\n\r\n", false,
            ""},
        SessionEndCase{"ShorterThanItsLengthWithoutTheSessionsEnd",
                       "HTTP/1.0 200 OK\r\nContent-Length: 60\r\n\r\nOK adv", false,
                       "without ending the TLS session"}),
    testing::PrintToStringParamName());

TEST_F(HttpsTest, ARedirectFromHttpToHttpsIsFollowed) {
  const auto& secure = ServeLocalhost();
  TrustTestCa();
  LoopbackServer plain(LoopbackServer::Respond(
      "HTTP/1.0 302 Found\r\nLocation: " + LocalhostUrl(secure, "/to") + "\r\n\r\n"));
  http.Get(plain.BaseUrl() + "/from");
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(http.Body, "ok");
  ASSERT_EQ(secure.RequestHeads().size(), 1u);
  EXPECT_TRUE(secure.RequestHeads()[0].starts_with("GET /to HTTP/1.0\r\n"));
}

TEST_F(HttpsTest, ARedirectWithinTheServerKeepsTheCredentials) {
  int served = 0;
  const auto& s = Serve({.subject = "localhost"}, [&served](const std::string&) {
    return ++served == 1 ? "HTTP/1.0 302 Found\r\nLocation: /next\r\n\r\n" : kOk;
  });
  TrustTestCa();
  http.Get("https://u:p@localhost:" + std::to_string(s.Port()) + "/first");
  ASSERT_EQ(s.RequestHeads().size(), 2u);
  EXPECT_NE(s.RequestHeads()[1].find("Authorization: Basic dTpw\r\n"), std::string::npos);
}

TEST_F(HttpsTest, ARedirectFromHttpsToHttpIsRefused) {
  LoopbackServer plain(LoopbackServer::Respond(kOk));
  const auto& s =
      ServeLocalhost("HTTP/1.0 302 Found\r\nLocation: " + plain.BaseUrl() + "/clear\r\n\r\n");
  TrustTestCa();
  const auto error = GetError(LocalhostUrl(s));
  ASSERT_TRUE(error);
  EXPECT_NE(error->message.find("from https to http"), std::string::npos) << error->message;
  EXPECT_TRUE(plain.RequestHeads().empty());
}

TEST_F(HttpsTest, AMissingOrEmptyCaFileIsAnError) {
  const auto& s = ServeLocalhost();
  const std::string url = LocalhostUrl(s);
  struct Case {
    std::string file;
    std::string contents;  // none written when empty
    const char* cause;
  };
  const std::vector<Case> cases = {
      {dir / "missing.pem", "", "Cannot read the CA file"},
      {dir / "empty.pem", "\n", "holds no certificate"},
      {dir / "text.pem", "not a certificate\n", "holds no certificate"},
      {dir / "damaged.pem", "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n",
       "damaged"},
  };
  for (const Case& c : cases) {
    if (!c.contents.empty()) test::WriteFileBytes(c.file, c.contents);
    http.Transport.caFile = c.file;
    const auto error = GetError(url);
    ASSERT_TRUE(error) << c.file;
    EXPECT_TRUE(error->certificate) << c.file;
    EXPECT_NE(error->message.find(c.cause), std::string::npos) << error->message;
  }
  // A FIFO is refused, never opened: opening it would wait for a writer past any deadline.
  const std::string fifo = dir / "fifo.pem";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  http.Transport.caFile = fifo;
  const auto error = GetError(url);
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->certificate);
  EXPECT_NE(error->message.find("not a regular file"), std::string::npos) << error->message;
  EXPECT_TRUE(s.RequestHeads().empty());
}

struct OldProtocolCase {
  const char* name;
  int version;
};

class OldProtocolTest : public HttpsTest, public testing::WithParamInterface<OldProtocolCase> {};

TEST_P(OldProtocolTest, IsRefused) {
  const auto& s = Serve(
      {.subject = "localhost"}, [](const std::string&) { return kOk; }, GetParam().version);
  TrustTestCa();
  const auto error = GetError(LocalhostUrl(s));
  ASSERT_TRUE(error);
  EXPECT_FALSE(error->certificate) << error->message;
  EXPECT_TRUE(s.RequestHeads().empty());
}

INSTANTIATE_TEST_SUITE_P(Versions, OldProtocolTest,
                         testing::Values(OldProtocolCase{"Tls10", TLS1_VERSION},
                                         OldProtocolCase{"Tls11", TLS1_1_VERSION}),
                         [](const auto& param) { return std::string(param.param.name); });

// A TLS server that gets plain http: its handshake fails, and so must the request, in time.
TEST_F(HttpsTest, ATlsServerThatGetsPlainHttpEndsInAnError) {
  const auto& s = ServeLocalhost();
  http.TimeOut = static_cast<int>(kShortTimeOut.count());
  const auto start = Clock::now();
  const auto error = GetError("http://localhost:" + std::to_string(s.Port()) + "/");
  EXPECT_LT(Clock::now() - start, kShortTimeOut + kMargin);
  ASSERT_TRUE(error);
  EXPECT_FALSE(error->certificate) << error->message;
  EXPECT_EQ(successes + failures, 0);
  EXPECT_TRUE(s.RequestHeads().empty());
}

}  // namespace
}  // namespace tolvane
