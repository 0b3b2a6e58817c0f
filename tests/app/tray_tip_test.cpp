/*
 * Checks that TrayTipText shortens code page 932 text to at most TipLength bytes without splitting
 * a double-byte character. A table pairs each text with its expected tip, and a second test passes
 * real certificate statuses through and expects them back unchanged.
 */
#include "app/tray_tip.h"

#include <gtest/gtest.h>

#include "request/request.h"

namespace tolvane {
namespace {

// The title becomes part of the test's name, so it must be unique and hold only letters and
// digits.
struct TipCase {
  const char* title;
  AnsiString text;
  AnsiString tip;
};

void PrintTo(const TipCase& c, std::ostream* os) { *os << c.title; }

class TrayTipTest : public testing::TestWithParam<TipCase> {};

TEST_P(TrayTipTest, CutsAtSixtyThreeBytesOnACharacterBoundary) {
  EXPECT_EQ(TrayTipText(GetParam().text), GetParam().tip);
  EXPECT_LE(TrayTipText(GetParam().text).size(), TipLength);
}

const AnsiString kA63(63, 'a');
const AnsiString kKanji = "\x8A\xD4";  // 間

// Worked sizes: 61 + 2 bytes is exactly 63 and stays; 62 + 2 would be 64, so 62 remain; 60 + 2 + 2
// is also 64, so one of the two characters goes.
INSTANTIATE_TEST_SUITE_P(
    Titles, TrayTipTest,
    testing::Values(TipCase{"ShortTitleWhole", "Tolvane", "Tolvane"},
                    TipCase{"Exactly63", kA63, kA63}, TipCase{"LongerIsCut", kA63 + "b", kA63},
                    TipCase{"DoubleByteEndingAt63", AnsiString(61, 'a') + kKanji + "b",
                            AnsiString(61, 'a') + kKanji},
                    TipCase{"DoubleByteAcross63IsLeftOut", AnsiString(62, 'a') + kKanji,
                            AnsiString(62, 'a')},
                    // 0x5C as a trail byte is part of the character, not a backslash.
                    TipCase{"TrailByte5C", AnsiString(60, 'a') + "\x83\x5C\x83\x5C",
                            AnsiString(60, 'a') + "\x83\x5C"},
                    TipCase{"Empty", "", ""}),
    [](const auto& param) { return std::string(param.param.title); });

// The warning tip shows a failed request's status: the certificate's fault is never cut.
TEST(TrayTipTest, EveryCertificateStatusFitsWhole) {
  using http::CertificateFault;
  // The list is kept by hand: a new fault is covered only once it is added here.
  for (const CertificateFault fault :
       {CertificateFault::Expired, CertificateFault::NotYetValid, CertificateFault::SelfSigned,
        CertificateFault::IssuerUntrusted, CertificateFault::WrongHost,
        CertificateFault::NotForServers, CertificateFault::BadSignature}) {
    const AnsiString status = request::CertificateErrorResult("", fault).status;
    EXPECT_EQ(TrayTipText(status), status);
  }
}

}  // namespace
}  // namespace tolvane
