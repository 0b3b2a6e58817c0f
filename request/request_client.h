// The program's HTTP client with its outcome events bound once: sends one request at a time
// and says what it came to.
#pragma once

#include <cstdint>

#include "http/nmhttp.h"
#include "request/both_families.h"
#include "request/request.h"

namespace tolvane::request {

// Sends requests on one HTTP client, whose outcome events it binds for as long as it lives.
// The client keeps its transport settings; the window and tolvane-cli set them.
class RequestClient {
 public:
  explicit RequestClient(TNMHTTP& http);
  ~RequestClient();
  RequestClient(const RequestClient&) = delete;
  RequestClient& operator=(const RequestClient&) = delete;

  // Sends one request, bounded by timeOut milliseconds as a whole. A request made while
  // another waits is refused as an error and leaves that one its result and its settings.
  // With AddressFamily::Both it is sent over IPv4 and then over IPv6, each bounded alone,
  // and the result joins the two; a stop during the first sends no second.
  RequestResult Send(RequestKind kind, const AnsiString& checkURL, const AnsiString& userName,
                     int timeOut = kRequestTimeOut);

  // With both families: each family's address as its last get left it.
  const AnsiString& FamilyAddress(AddressFamily family) const { return both_.Address(family); }

  // How the last request's exchange ended: -1 while it waits and after an error, 0 when the
  // service answered with success, 1 when it answered with a failure status.
  std::int16_t HttpResult() const { return httpResult_; }

 private:
  // The outcome events of the client: set HttpResult to 0 or 1.
  void NMHTTP1Success(CmdType Cmd);
  void NMHTTP1Failure(CmdType Cmd);

  RequestResult SendOnce(RequestKind kind, const AnsiString& checkURL, const AnsiString& userName,
                         int timeOut);
  RequestResult SendOver(AddressFamily family, RequestKind kind, const AnsiString& checkURL,
                         const AnsiString& userName, int timeOut);

  TNMHTTP& http_;
  std::int16_t httpResult_ = 0;
  BothFamilies both_;
};

}  // namespace tolvane::request
