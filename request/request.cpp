// Builds a request's address, sends it and turns every outcome into a RequestResult.
#include "request/request.h"

#include <exception>

#include "http/http_error.h"
#include "request/reply_fields.h"
#include "resources/texts.h"
#include "text/strings.h"

namespace tolvane::service {

namespace {

constexpr std::int16_t kPending = -1;
constexpr std::int16_t kSuccess = 0;

}  // namespace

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
    result.status =
        texts::kFailureStatusPrefix + rtl::IntToStr(statusCode) + texts::kFailureStatusSuffix;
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

RequestResult SendRequest(TNMHTTP& client, std::int16_t& httpResult, int timeOut, RequestKind kind,
                          const AnsiString& checkURL, const AnsiString& userName) {
  // One request at a time: the one in progress keeps its result and its client settings.
  if (client.Busy()) return ErrorResult("another request is in progress");
  const AnsiString address = RequestAddress(checkURL, kind, userName);
  httpResult = kPending;
  client.TimeOut = timeOut;
  // Whatever stops the exchange (the network, a refusal, a thread that could not start)
  // ends the request the same way.
  try {
    client.Get(address);
  } catch (const EHttpCertificateError& error) {
    return ErrorResult(error.what(), ErrorKind::Certificate);
  } catch (const std::exception& error) {
    return ErrorResult(error.what());
  } catch (...) {
    return ErrorResult("unknown error");
  }
  // A normal return has raised exactly one outcome event, so the result is no longer pending.
  return AnsweredResult(kind, httpResult == kSuccess, client.StatusCode(), client.Body);
}

}  // namespace tolvane::service
