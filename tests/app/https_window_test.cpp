// 手動Set and 手動Get over https: the settings' CA file reaches the client, and a certificate
// that does not verify shows its own NG text.
#include <optional>
#include <string>

#include "tests/app/main_window_fixture.h"
#include "tests/support/test_pki.h"
#include "tests/support/tls_test_server.h"

namespace tolvane::test {
namespace {

const std::string kReply = "HTTP/1.0 200 OK\r\n\r\n198.51.100.4,x\r\n";

class HttpsWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {}

  // Opens the window with settings that trust the test's CA, against a server whose
  // certificate names subject.
  void OpenAgainst(const std::string& subject) {
    const auto files = pki.Make("server", {.subject = subject});
    server.emplace(
        TlsTestServer::Options{.certificateFile = files.certificate, .keyFile = files.key},
        [](const std::string&) { return kReply; });
    WriteFileBytes(SettingsFile().string(),
                   "[System]\r\nCAFile=" + pki.CaFile() + "\r\nAddressFamily=ipv4\r\n");
    Open();
    Type("comboCheckURL", "https://localhost:" + std::to_string(server->Port()) + "/reg.cgi");
    Type("comboUserName", "alice");
  }

  ScratchDir pkiDir;
  TestPki pki{pkiDir.path().string()};
  std::optional<TlsTestServer> server;
};

TEST_F(HttpsWindowTest, ManualSetAndGetTrustTheSettingsCaFile) {
  OpenAgainst("localhost");
  Click("cmdManualSet");
  EXPECT_EQ(TextOf("txtStatus"), "198.51.100.4,x\r\n");
  Click("cmdManualGet");
  EXPECT_EQ(TextOf("txtIPAddress"), "198.51.100.4");
  EXPECT_EQ(server->RequestHeads().size(), 2u);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(HttpsWindowTest, ACertificateThatDoesNotVerifyShowsItsNgText) {
  OpenAgainst("other.test");
  Click("cmdManualGet");
  EXPECT_EQ(TextOf("txtStatus"), "NG:サーバーの証明書を確認できません");
  EXPECT_TRUE(server->RequestHeads().empty());
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
}  // namespace tolvane::test
