// The words of a certificate fault, the same whichever system's TLS session found it.
#include "http/certificate_fault.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tolvane::http {
namespace {

// The words are compared whole, so any rewording has to be made here too. They start in lower case
// and have no full stop because CertificateNotVerified puts them after a colon.
TEST(CertificateFault, EachFaultHasItsOwnWords) {
  EXPECT_EQ(CertificateFaultText(CertificateFault::Expired), "the certificate has expired");
  EXPECT_EQ(CertificateFaultText(CertificateFault::NotYetValid),
            "the certificate is not yet valid");
  EXPECT_EQ(CertificateFaultText(CertificateFault::SelfSigned),
            "the certificate is self-signed and not trusted");
  EXPECT_EQ(CertificateFaultText(CertificateFault::IssuerUntrusted),
            "the certificate's issuer is not trusted");
  EXPECT_EQ(CertificateFaultText(CertificateFault::WrongHost),
            "the certificate does not name this host");
  EXPECT_EQ(CertificateFaultText(CertificateFault::NotForServers),
            "the certificate is not for a server");
  EXPECT_EQ(CertificateFaultText(CertificateFault::BadSignature),
            "the certificate's signature is wrong");
}

TEST(CertificateFault, TheErrorsSayWhatDidNotVerify) {
  // The error is a temporary that lives until this comparison ends; a what() pointer kept for a
  // later statement would dangle.
  EXPECT_STREQ(CertificateNotVerified(CertificateFault::Expired).what(),
               "The server's certificate did not verify: the certificate has expired");
  // Given text instead of a fault, the function puts it after the same opening words unchanged.
  EXPECT_STREQ(CertificateNotVerified("the server sent none").what(),
               "The server's certificate did not verify: the server sent none");
  EXPECT_STREQ(DamagedCaCertificate("ca.pem", "a block is not PEM").what(),
               "The CA file ca.pem holds a damaged certificate: a block is not PEM");
}

// The request layer shows the fault by its value, never by reading the English message.
TEST(CertificateFault, TheErrorCarriesItsFaultOnlyWhereOneIsKnown) {
  // Fault() gives an optional, and comparing it with a plain value holds only if it is filled and
  // equal, so a missing fault fails here too.
  EXPECT_EQ(CertificateNotVerified(CertificateFault::WrongHost).Fault(),
            CertificateFault::WrongHost);
  // Free text leaves the fault empty, so a caller must check for a value before using it.
  EXPECT_EQ(CertificateNotVerified("the server sent none").Fault(), std::nullopt);
  EXPECT_EQ(DamagedCaCertificate("ca.pem", "a block is not PEM").Fault(), std::nullopt);
}

}  // namespace
}  // namespace tolvane::http
