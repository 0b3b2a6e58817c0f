// Why a server's certificate did not verify, in words shared by both systems' TLS sessions.
#pragma once

#include <string>
#include <string_view>

#include "http/http_error.h"

namespace tolvane::http {

// The words for fault: "the certificate has expired", and so on.
std::string CertificateFaultText(CertificateFault fault);

// The error of a server certificate that did not verify for fault, which the error carries;
// for why, where the system's own words say more than any CertificateFault (no certificate
// sent, a code no fault stands for).
EHttpCertificateError CertificateNotVerified(CertificateFault fault);
EHttpCertificateError CertificateNotVerified(std::string_view why);

// The error of a CA file that holds a certificate that cannot be read; detail says what its
// reader found.
EHttpCertificateError DamagedCaCertificate(const std::string& caFile, std::string_view detail);

}  // namespace tolvane::http
