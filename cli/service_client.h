#pragma once

#include <cstdint>
#include <string>

#include "platform/message_wait.h"
#include "platform/rtl/nmhttp.h"
#include "service/request.h"

namespace tolvane::cli {

// What the window's status and address boxes would show.
struct ShownTexts {
  AnsiString status;
  AnsiString address;
};

// The window's HTTP client with its outcome events bound, for one request at a time.
class ServiceClient {
 public:
  explicit ServiceClient(TMessageWait& wait);

  // Sends one request and changes shown as the window's boxes would change.
  service::RequestOutcome Send(service::RequestKind kind, const AnsiString& checkURL,
                               const AnsiString& userName, ShownTexts& shown);
  int StatusCode() const { return client_.StatusCode(); }
  // What stopped the last request that ended in an error.
  const AnsiString& ErrorCause() const { return errorCause_; }

 private:
  TNMHTTP client_;
  std::int16_t httpResult_ = 0;
  AnsiString errorCause_;
};

// Text of the program or the service in UTF-8; bytes that are not code page 932 are passed
// on as they came.
std::string ToUtf8(const AnsiString& text);

}  // namespace tolvane::cli
