// 手動Set and 手動Get over https: the settings' CA file reaches the client, and a certificate
// that does not verify shows its own NG text and why.
#include <optional>
#include <string>

#include "tests/app/main_window_fixture.h"
#include "tests/support/test_pki.h"
#include "tests/support/tls_test_server.h"

namespace tolvane::test {
namespace {

// One reply serves both requests: a set shows the whole body, line end included, while a get takes
// the address before the comma.
const std::string kReply = "HTTP/1.0 200 OK\r\n\r\n198.51.100.4,x\r\n";

class HttpsWindowTest : public MainWindowTest {
 protected:
  // Left empty so that the base's SetUp does not open the window before the server and the
  // settings file exist; each test calls OpenAgainst instead.
  void SetUp() override {}

  // Opens the window with settings that trust caFile (the test's CA unless told), against
  // a server with the certificate leaf.
  void OpenAgainst(const TestPki::Leaf& leaf, std::optional<std::string> caFile = std::nullopt) {
    const auto files = pki.Make("server", leaf);
    server.emplace(
        TlsTestServer::Options{.certificateFile = files.certificate, .keyFile = files.key},
        [](const std::string&) { return kReply; });
    // Only an absent caFile falls back to the test's CA. An empty string is kept, and the settings
    // file then gets no CAFile line at all.
    const std::string trusted = caFile.value_or(pki.CaFile());
    // Must come before Open, since the window takes its settings from this file when it is
    // created.
    WriteFileBytes(SettingsFile().string(),
                   "[System]\r\n" + (trusted.empty() ? "" : "CAFile=" + trusted + "\r\n") +
                       "AddressFamily=ipv4\r\n");
    Open();
    // The host typed here is the name a certificate has to carry: a leaf for localhost passes, one
    // for other.test does not.
    Type("comboCheckURL", "https://localhost:" + std::to_string(server->Port()) + "/reg.cgi");
    Type("comboUserName", "alice");
  }

  // Declared before pki, which is built from its path, and so removed only after pki and the
  // server are gone.
  ScratchDir pkiDir;
  TestPki pki{pkiDir.path().string()};
  std::optional<TlsTestServer> server;
};

TEST_F(HttpsWindowTest, ManualSetAndGetTrustTheSettingsCaFile) {
  OpenAgainst({.subject = "localhost"});
  Click("cmdManualSet");
  EXPECT_EQ(TextOf("txtStatus"), "198.51.100.4,x\r\n");
  Click("cmdManualGet");
  EXPECT_EQ(TextOf("txtIPAddress"), "198.51.100.4");
  EXPECT_EQ(server->RequestHeads().size(), 2u);
  EXPECT_TRUE(boxes_.empty());
}

struct FaultCase {
  const char* title;
  TestPki::Leaf leaf;
  std::optional<std::string> caFile;  // "" trusts no CA file
  const char* status;
};

// Lets a failed case be reported by its title instead of a dump of the struct's bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.title; }

class CertificateFaultWindowTest : public HttpsWindowTest,
                                   public testing::WithParamInterface<FaultCase> {};

TEST_P(CertificateFaultWindowTest, TheStatusSaysWhyTheCertificateDidNotVerify) {
  const FaultCase& c = GetParam();
  OpenAgainst(c.leaf, c.caFile);
  Click("cmdManualGet");
  EXPECT_EQ(TextOf("txtStatus"), c.status);
  // No request head arrives because the client gives up during the TLS handshake, so neither the
  // user name nor the path is sent to a server that did not verify.
  EXPECT_TRUE(server->RequestHeads().empty());
  EXPECT_TRUE(boxes_.empty());
}

// Each case departs in one respect from the setup that succeeds in
// ManualSetAndGetTrustTheSettingsCaFile. Expired, for example, is valid from day -30 to day -1, so
// its period is over when the test runs, while IssuerNotTrusted keeps the good leaf and drops only
// the CA file. The titles become test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Faults, CertificateFaultWindowTest,
    testing::Values(FaultCase{"Expired",
                              {.subject = "localhost", .validFromDays = -30, .validToDays = -1},
                              std::nullopt,
                              "NG:サーバーの証明書を確認できません: 有効期限が切れています"},
                    FaultCase{"NotYetValid",
                              {.subject = "localhost", .validFromDays = 1, .validToDays = 30},
                              std::nullopt,
                              "NG:サーバーの証明書を確認できません: 有効期間の開始前です"},
                    FaultCase{"SelfSigned",
                              {.subject = "localhost", .selfSigned = true},
                              std::nullopt,
                              "NG:サーバーの証明書を確認できません: 自己署名の証明書です"},
                    FaultCase{"IssuerNotTrusted",
                              {.subject = "localhost"},
                              "",
                              "NG:サーバーの証明書を確認できません: 発行元を信頼できません"},
                    FaultCase{"OtherHost",
                              {.subject = "other.test"},
                              std::nullopt,
                              "NG:サーバーの証明書を確認できません: ホスト名が一致しません"},
                    FaultCase{"ForClientsOnly",
                              {.subject = "localhost", .usage = "clientAuth"},
                              std::nullopt,
                              "NG:サーバーの証明書を確認できません: サーバー用ではありません"},
                    FaultCase{"WrongSignature",
                              {.subject = "localhost", .signedByItsOwnKey = true},
                              std::nullopt,
                              "NG:サーバーの証明書を確認できません: 署名が正しくありません"}),
    [](const auto& param) { return std::string(param.param.title); });

}  // namespace
}  // namespace tolvane::test
