#include "service/request.h"

#include <exception>

namespace tolvane::service {

namespace {

constexpr std::int16_t kPending = -1;
constexpr std::int16_t kSuccess = 0;

}  // namespace

AnsiString RequestAddress(const AnsiString& checkURL, RequestKind kind,
                          const AnsiString& userName) {
  return checkURL + (kind == RequestKind::Set ? "?set=" : "?get=") + userName;
}

RequestOutcome SendRequest(TNMHTTP& client, std::int16_t& httpResult, int timeOut, RequestKind kind,
                           const AnsiString& checkURL, const AnsiString& userName,
                           AnsiString* cause) {
  // One request at a time: the one in progress keeps its result and its client settings.
  if (client.Busy()) {
    if (cause != nullptr) *cause = "another request is in progress";
    return RequestOutcome::Error;
  }
  const AnsiString address = RequestAddress(checkURL, kind, userName);
  httpResult = kPending;
  client.TimeOut = timeOut;
  client.InputFileMode = false;
  client.OutputFileMode = false;
  client.ReportLevel = 2;
  // Whatever stops the exchange (the network, a refusal, a thread that could not start)
  // ends the request the same way.
  try {
    client.Get(address);
  } catch (const std::exception& error) {
    if (cause != nullptr) *cause = error.what();
    return RequestOutcome::Error;
  } catch (...) {
    if (cause != nullptr) *cause = "unknown error";
    return RequestOutcome::Error;
  }
  // A normal return has raised exactly one outcome event, so the result is no longer pending.
  return httpResult == kSuccess ? RequestOutcome::Success : RequestOutcome::Failure;
}

}  // namespace tolvane::service
