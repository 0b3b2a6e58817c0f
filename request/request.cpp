// Builds a request's address and turns every outcome of an exchange into a RequestResult.
#include "request/request.h"

#include "request/reply_fields.h"
#include "resources/texts.h"
#include "text/strings.h"

namespace tolvane::request {

AnsiString RequestAddress(const AnsiString& checkURL, RequestKind kind,
                          const AnsiString& userName) {
  return checkURL + (kind == RequestKind::Set ? "?set=" : "?get=") + userName;
}

RequestResult AnsweredResult(RequestKind kind, bool succeeded, int statusCode,
                             const AnsiString& body) {
  RequestResult result;
  result.statusCode = statusCode;
  if (succeeded) {
    result.outcome = RequestOutcome::Success;
    result.status = StatusText(body);
    if (kind == RequestKind::Get) result.address = AddressText(result.status);
  } else {
    result.outcome = RequestOutcome::Failure;
    result.reason = FailureReason(body);
    result.status =
        texts::kFailureStatusPrefix + rtl::IntToStr(statusCode) + texts::kFailureStatusSuffix;
    if (!result.reason.empty()) result.status += texts::kFailureReasonLead + result.reason;
    if (kind == RequestKind::Get) result.address = AnsiString();
  }
  return result;
}

RequestResult ErrorResult(AnsiString cause, ErrorKind kind) {
  RequestResult result;
  result.outcome = RequestOutcome::Error;
  result.status = kind == ErrorKind::Certificate ? texts::kCertificateError : texts::kNetworkError;
  result.cause = std::move(cause);
  return result;
}

RequestResult StoppedResult() {
  RequestResult result = ErrorResult("stopped");
  result.status = texts::kRequestStopped;
  return result;
}

}  // namespace tolvane::request
