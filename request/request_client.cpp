// Runs one request on the HTTP client and turns whatever ended it into a RequestResult.
#include "request/request_client.h"

#include <exception>
#include <optional>

#include "http/http_error.h"
#include "http/url.h"

namespace tolvane::request {

namespace {

constexpr std::int16_t kPending = -1;
constexpr std::int16_t kSuccess = 0;
constexpr std::int16_t kFailure = 1;

}  // namespace

// Every client's outcome events reach these two handlers, by the names the window's design
// gives them; there is only a GET, so each takes its command as it comes.
RequestClient::RequestClient(TNMHTTP& http) : http_(http) {
  http_.OnSuccess = [this](CmdType Cmd) { NMHTTP1Success(Cmd); };
  http_.OnFailure = [this](CmdType Cmd) { NMHTTP1Failure(Cmd); };
}

void RequestClient::NMHTTP1Success(CmdType) { httpResult_ = kSuccess; }

void RequestClient::NMHTTP1Failure(CmdType) { httpResult_ = kFailure; }

// The client may outlive this: its events must not reach a result that is gone.
RequestClient::~RequestClient() {
  http_.OnSuccess = nullptr;
  http_.OnFailure = nullptr;
}

RequestResult RequestClient::Send(RequestKind kind, const AnsiString& checkURL,
                                  const AnsiString& userName, int timeOut) {
  if (http_.Busy()) return ErrorResult("another request is in progress");
  if (http_.Transport.family != AddressFamily::Both) {
    return SendOnce(kind, checkURL, userName, timeOut);
  }
  const std::stop_token stop = http_.StopToken();
  RequestResult ipv4 = SendOver(AddressFamily::IPv4, kind, checkURL, userName, timeOut);
  RequestResult ipv6 = stop.stop_requested()
                           ? StoppedResult()
                           : SendOver(AddressFamily::IPv6, kind, checkURL, userName, timeOut);
  return both_.Join(std::move(ipv4), std::move(ipv6));
}

// An address written in the URL belongs to one family: the other cannot reach it, and is
// told so at once rather than sent to the same address twice.
RequestResult RequestClient::SendOver(AddressFamily family, RequestKind kind,
                                      const AnsiString& checkURL, const AnsiString& userName,
                                      int timeOut) {
  std::optional<AddressFamily> literal;
  try {
    literal = http::LiteralFamily(http::ParseUrl(checkURL).host);
  } catch (const EHttpError&) {
    // The exchange says what is wrong with the URL.
  }
  if (literal && *literal != family) {
    return ErrorResult(std::string("The URL names an ") + FamilyName(*literal) +
                       " address, which " + FamilyName(family) + " cannot reach");
  }
  http_.Transport.family = family;
  RequestResult result = SendOnce(kind, checkURL, userName, timeOut);
  http_.Transport.family = AddressFamily::Both;
  return result;
}

RequestResult RequestClient::SendOnce(RequestKind kind, const AnsiString& checkURL,
                                      const AnsiString& userName, int timeOut) {
  const AnsiString address = RequestAddress(checkURL, kind, userName);
  httpResult_ = kPending;
  http_.TimeOut = timeOut;
  // Whatever stops the exchange (the network, a refusal, a thread that could not start)
  // ends the request the same way.
  try {
    http_.Get(address);
  } catch (const EHttpCertificateError& error) {
    return CertificateErrorResult(error.what(), error.Fault());
  } catch (const std::exception& error) {
    return ErrorResult(error.what());
  } catch (...) {
    return ErrorResult("unknown error");
  }
  // A normal return has raised exactly one outcome event, so the result is no longer pending.
  return AnsweredResult(kind, httpResult_ == kSuccess, http_.StatusCode(), http_.Body,
                        http_.MediaType());
}

}  // namespace tolvane::request
