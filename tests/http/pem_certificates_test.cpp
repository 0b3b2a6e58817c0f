// The certificates of a CA file, as the Windows build reads them before handing each to the
// system: every certificate block's bytes, nothing else, and a damaged block refused.
#include "http/pem_certificates.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tolvane::http {
namespace {

using Certificates = std::optional<std::vector<std::string>>;

struct PemCase {
  const char* name;
  std::string pem;
  Certificates expected;
};

void PrintTo(const PemCase& c, std::ostream* os) { *os << c.name; }

std::string Block(const std::string& label, const std::string& body) {
  return "-----BEGIN " + label + "-----\n" + body + "\n-----END " + label + "-----\n";
}

class PemCertificatesTest : public testing::TestWithParam<PemCase> {};

TEST_P(PemCertificatesTest, TakesEveryCertificateBlockAndRefusesADamagedOne) {
  EXPECT_EQ(DerCertificatesOfPem(GetParam().pem), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PemCertificatesTest,
    testing::Values(
        PemCase{"One", Block("CERTIFICATE", "TWFu"), std::vector<std::string>{"Man"}},
        PemCase{"PaddedEnds", Block("CERTIFICATE", "TWE=") + Block("CERTIFICATE", "TQ=="),
                std::vector<std::string>{"Ma", "M"}},
        PemCase{"LinesBrokenWithCrLf",
                "-----BEGIN CERTIFICATE-----\r\nTWFu\r\nTWFu\r\n-----END CERTIFICATE-----\r\n",
                std::vector<std::string>{"ManMan"}},
        PemCase{"TheOlderLabel", Block("X509 CERTIFICATE", "TWFu"),
                std::vector<std::string>{"Man"}},
        // A key kept beside the certificate, and notes around the blocks, as bundles carry.
        PemCase{"OtherBlocksAndTextPassedOver",
                "Test CA\n" + Block("PRIVATE KEY", "not base64 at all!") + "subject=x\n" +
                    Block("CERTIFICATE", "TWFu"),
                std::vector<std::string>{"Man"}},
        PemCase{"Empty", "", std::vector<std::string>{}},
        PemCase{"TextOnly", "not a certificate\n", std::vector<std::string>{}},
        PemCase{"NoEndLine", "-----BEGIN CERTIFICATE-----\nTWFu\n", std::nullopt},
        PemCase{"AnotherBlocksEndLine",
                "-----BEGIN CERTIFICATE-----\nTWFu\n-----END PRIVATE KEY-----\n", std::nullopt},
        PemCase{"NotBase64", Block("CERTIFICATE", "TW*u"), std::nullopt},
        PemCase{"CutShort", Block("CERTIFICATE", "TWF"), std::nullopt},
        PemCase{"PaddingInside", Block("CERTIFICATE", "TQ==TWFu"), std::nullopt},
        PemCase{"EmptyBody", Block("CERTIFICATE", ""), std::nullopt},
        PemCase{"ADamagedSecondBlock", Block("CERTIFICATE", "TWFu") + Block("CERTIFICATE", "T"),
                std::nullopt}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tolvane::http
