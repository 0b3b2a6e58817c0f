// Why a server's certificate did not verify, in words shared by both systems' TLS sessions.
#pragma once

#include <string>
#include <string_view>

#include "http/http_error.h"

namespace tolvane::http {

// Why the server's certificate did not verify, as a user can act on it. Each system's TLS
// session finds the fault in its own codes; the words are these, the same on every system.
enum class CertificateFault {
  Expired,
  NotYetValid,
  SelfSigned,       // a certificate signed by itself, which no one here trusts
  IssuerUntrusted,  // its chain reaches no root that is trusted here
  WrongHost,        // it names neither the host's name nor its address
  NotForServers,
  BadSignature,
};

// The words for fault: "the certificate has expired", and so on.
std::string CertificateFaultText(CertificateFault fault);

// The error of a server certificate that did not verify for fault; for why, where the
// system's own words say more than any fault above (no certificate sent, a code no fault
// above stands for).
EHttpCertificateError CertificateNotVerified(CertificateFault fault);
EHttpCertificateError CertificateNotVerified(std::string_view why);

// The error of a CA file that holds a certificate that cannot be read; detail says what its
// reader found.
EHttpCertificateError DamagedCaCertificate(const std::string& caFile, std::string_view detail);

}  // namespace tolvane::http
