// Builds a request's address and turns every outcome of an exchange into a RequestResult.
#include "request/request.h"

#include "request/reply_fields.h"
#include "resources/texts.h"
#include "text/strings.h"

namespace tolvane::request {

namespace {

// Builds the address a request is sent to and turns each way its exchange can end into one
// RequestResult. An answered exchange goes through AnsweredResult, which reads the status and
// address from the body or words the failure. The other endings start from ErrorResult, and the
// certificate and stopped results then replace only its status text. No state is kept between
// calls.
const char* FaultWords(http::CertificateFault fault) {
  switch (fault) {
    case http::CertificateFault::Expired:
      return texts::kCertificateExpired;
    case http::CertificateFault::NotYetValid:
      return texts::kCertificateNotYetValid;
    case http::CertificateFault::SelfSigned:
      return texts::kCertificateSelfSigned;
    case http::CertificateFault::IssuerUntrusted:
      return texts::kCertificateIssuerUntrusted;
    case http::CertificateFault::WrongHost:
      return texts::kCertificateWrongHost;
    case http::CertificateFault::NotForServers:
      return texts::kCertificateNotForServers;
    case http::CertificateFault::BadSignature:
      return texts::kCertificateBadSignature;
  }
  return "";
}

}  // namespace

AnsiString RequestAddress(const AnsiString& checkURL, RequestKind kind,
                          const AnsiString& userName) {
  return checkURL + (kind == RequestKind::Set ? "?set=" : "?get=") + userName;
}

RequestResult AnsweredResult(RequestKind kind, bool succeeded, int statusCode,
                             const AnsiString& body, const std::string& mediaType) {
  RequestResult result;
  result.statusCode = statusCode;
  if (succeeded) {
    result.outcome = RequestOutcome::Success;
    result.status = StatusText(body);
    // Reads the status rather than the body, so nothing after a NUL can count as a field; for a
    // set the address stays unset.
    if (kind == RequestKind::Get) result.address = AddressText(result.status);
  } else {
    result.outcome = RequestOutcome::Failure;
    // The reason has to be filled in before the status, which ends with it only when it is not
    // empty.
    if (mediaType.empty() || mediaType == "text/plain") result.reason = FailureReason(body);
    result.status =
        texts::kFailureStatusPrefix + rtl::IntToStr(statusCode) + texts::kFailureStatusSuffix;
    if (!result.reason.empty()) result.status += texts::kFailureReasonLead + result.reason;
    // An empty string, not an unset optional: unset would leave the previous address on show.
    if (kind == RequestKind::Get) result.address = AnsiString();
  }
  return result;
}

RequestResult ErrorResult(AnsiString cause) {
  RequestResult result;
  result.outcome = RequestOutcome::Error;
  // The status stays general and the detail goes into cause; statusCode keeps its default 0.
  result.status = texts::kNetworkError;
  result.cause = std::move(cause);
  return result;
}

RequestResult CertificateErrorResult(AnsiString cause,
                                     std::optional<http::CertificateFault> fault) {
  RequestResult result = ErrorResult(std::move(cause));
  result.status = texts::kCertificateError;
  if (fault) result.status += texts::kFailureReasonLead + AnsiString(FaultWords(*fault));
  return result;
}

RequestResult StoppedResult() {
  RequestResult result = ErrorResult("stopped");
  result.status = texts::kRequestStopped;
  return result;
}

}  // namespace tolvane::request
