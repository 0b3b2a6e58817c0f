// The errors of the HTTP client: an exchange that came to no outcome, and a certificate
// that did not verify.
#pragma once

#include "text/exceptions.h"

namespace tolvane {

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
};

}  // namespace tolvane
