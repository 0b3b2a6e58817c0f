// A build without a TLS library of its own.
#include "platform/exceptions.h"
#include "platform/rtl/http/tls_session.h"

namespace tolvane::http {

std::unique_ptr<TlsSession> TlsSession::Start(const TlsPeer&) {
  throw EHttpError("https is not supported on this build");
}

}  // namespace tolvane::http
