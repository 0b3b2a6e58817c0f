// The HTTP client as tolvane-cli uses it: one request, its outcome as the window would show it.
#pragma once

#include <cstdint>
#include <string>

#include "http/message_wait.h"
#include "http/nmhttp.h"
#include "request/request.h"

namespace tolvane::cli {

// The window's HTTP client with its outcome events bound, for one request at a time.
class ServiceClient {
 public:
  ServiceClient(TMessageWait& wait, const TransportSettings& transport);

  service::RequestResult Send(service::RequestKind kind, const AnsiString& checkURL,
                              const AnsiString& userName);

 private:
  TNMHTTP client_;
  std::int16_t httpResult_ = 0;
};

// Text of the program or the service in UTF-8; bytes that are not code page 932 are passed
// on as they came.
std::string ToUtf8(const AnsiString& text);

}  // namespace tolvane::cli
