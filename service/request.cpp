#include "service/request.h"

#include "platform/exceptions.h"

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
                           const AnsiString& checkURL, const AnsiString& userName) {
  const AnsiString address = RequestAddress(checkURL, kind, userName);
  httpResult = kPending;
  client.TimeOut = timeOut;
  client.InputFileMode = false;
  client.OutputFileMode = false;
  client.ReportLevel = 2;
  try {
    client.Get(address);
  } catch (const Exception&) {
    return RequestOutcome::Error;
  }
  // A normal return has raised exactly one outcome event, so the result is no longer pending.
  return httpResult == kSuccess ? RequestOutcome::Success : RequestOutcome::Failure;
}

}  // namespace tolvane::service
