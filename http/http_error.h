// The errors of the HTTP client: an exchange that came to no outcome, and a certificate
// that did not verify.
#pragma once

#include <optional>
#include <string>

#include "text/exceptions.h"

namespace tolvane {

namespace http {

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

}  // namespace http

// A transport problem of the HTTP client: the exchange did not come to an outcome.
class EHttpError : public Exception {
 public:
  using Exception::Exception;
};

// The server's certificate did not verify, or what it is checked against could not be read:
// the exchange did not come to an outcome, and the server was not the one asked for.
class EHttpCertificateError : public EHttpError {
 public:
  using EHttpError::EHttpError;
  EHttpCertificateError(const std::string& message, http::CertificateFault fault)
      : EHttpError(message), fault_(fault) {}

  // Why the certificate did not verify, where a fault stands for it; nothing where only the
  // message says why (no certificate sent, a CA file that cannot be read).
  std::optional<http::CertificateFault> Fault() const { return fault_; }

 private:
  std::optional<http::CertificateFault> fault_;
};

}  // namespace tolvane
