// The one English wording of each reason a server's certificate did not verify.
#include "http/certificate_fault.h"

namespace tolvane::http {

namespace {

std::string NotVerifiedMessage(std::string_view why) {
  return "The server's certificate did not verify: " + std::string(why);
}

}  // namespace

// The words are a fragment without capital or full stop because they follow a colon: Expired ends
// as "The server's certificate did not verify: the certificate has expired".
std::string CertificateFaultText(CertificateFault fault) {
  switch (fault) {
    case CertificateFault::Expired:
      return "the certificate has expired";
    case CertificateFault::NotYetValid:
      return "the certificate is not yet valid";
    case CertificateFault::SelfSigned:
      return "the certificate is self-signed and not trusted";
    case CertificateFault::IssuerUntrusted:
      return "the certificate's issuer is not trusted";
    case CertificateFault::WrongHost:
      return "the certificate does not name this host";
    case CertificateFault::NotForServers:
      return "the certificate is not for a server";
    case CertificateFault::BadSignature:
      return "the certificate's signature is wrong";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return "the certificate is not good";
}

EHttpCertificateError CertificateNotVerified(CertificateFault fault) {
  return EHttpCertificateError(NotVerifiedMessage(CertificateFaultText(fault)), fault);
}

// Fault() stays empty here, so a caller that branches on it must also handle nothing.
EHttpCertificateError CertificateNotVerified(std::string_view why) {
  return EHttpCertificateError(NotVerifiedMessage(why));
}

// Does not go through NotVerifiedMessage, as the damage is in the user's file and not in the
// server's certificate; Fault() stays empty.
EHttpCertificateError DamagedCaCertificate(const std::string& caFile, std::string_view detail) {
  return EHttpCertificateError("The CA file " + caFile +
                               " holds a damaged certificate: " + std::string(detail));
}

}  // namespace tolvane::http
