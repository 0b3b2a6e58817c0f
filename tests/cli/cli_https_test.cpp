// tolvane-cli over https: the private CA file from an option or from the settings, the
// certificate's NG text with its cause, and the address family option.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "http/blocking_wait.h"
#include "resources/texts.h"
#include "tests/cli/string_output.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_pki.h"
#include "tests/support/tls_test_server.h"

namespace tolvane::cli {
namespace {

using test::TestPki;
using test::TlsTestServer;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

class CliHttpsTest : public testing::Test {
 protected:
  CliHttpsTest() {
    const auto files = pki.Make("server", {.subject = "localhost"});
    server.emplace(
        TlsTestServer::Options{.certificateFile = files.certificate, .keyFile = files.key},
        [](const std::string&) { return "HTTP/1.0 200 OK\r\n\r\n198.51.100.4,x\r\n"; });
    url = "https://localhost:" + std::to_string(server->Port()) + "/cgi-bin/reg.cgi";
  }

  Outcome RunWith(const std::vector<std::string>& args, const std::string& settingsFile) {
    TBlockingWait wait;
    StringOutput out, err;
    CliContext context{.out = out,
                       .err = err,
                       .wait = wait,
                       .settingsFile = settingsFile,
                       .makeTicker = {},
                       .clock = Now};
    const int status = RunCli(args, context);
    return {status, out.str(), err.str()};
  }

  test::ScratchDir dir;
  TestPki pki{dir.path().string()};
  std::optional<TlsTestServer> server;
  std::string url;
};

TEST_F(CliHttpsTest, TrustsTheCaFileOfTheOptionOrTheSettings) {
  const Outcome byOption =
      RunWith({"get", "--url", url, "--name", "a", "--ca-file", pki.CaFile()}, dir / "none.ini");
  EXPECT_EQ(byOption.status, kExitSuccess) << byOption.err;
  EXPECT_EQ(byOption.out, "198.51.100.4\n");

  const std::string settings = dir / "tolvane.ini";
  test::WriteFileBytes(settings, "[System]\r\nCheckURL=" + url + "\r\nUsername=a\r\nCAFile=" +
                                     pki.CaFile() + "\r\nAddressFamily=IPv4\r\n");
  const Outcome bySettings = RunWith({"get"}, settings);
  EXPECT_EQ(bySettings.status, kExitSuccess) << bySettings.err;
  EXPECT_EQ(bySettings.out, "198.51.100.4\n");
}

TEST_F(CliHttpsTest, ACertificateThatDoesNotVerifyShowsItsNgTextAndCause) {
  const Outcome run = RunWith({"set", "--url", url, "--name", "a"}, dir / "none.ini");
  EXPECT_EQ(run.status, kExitTransportError);
  EXPECT_EQ(run.err, std::string("tolvane-cli: ") +
                         "NG:サーバーの証明書を確認できません: 発行元を信頼できません" +
                         ": The server's certificate did not verify: the certificate's issuer "
                         "is not trusted\n");
}

TEST_F(CliHttpsTest, TheFamilyOptionTakesIpv4Ipv6BothOrAny) {
  const Outcome bad =
      RunWith({"get", "--url", url, "--name", "a", "--family", "ipv5"}, dir / "n.ini");
  EXPECT_EQ(bad.status, kExitUsage);
  EXPECT_EQ(bad.err, "tolvane-cli: --family takes ipv4, ipv6, both or any, not ipv5\n");
  // localhost has an IPv4 address only here; the server listens on it.
  const Outcome any =
      RunWith({"get", "--url", url, "--name", "a", "--family=any", "--ca-file", pki.CaFile()},
              dir / "n.ini");
  EXPECT_EQ(any.status, kExitSuccess) << any.err;
}

}  // namespace
}  // namespace tolvane::cli
