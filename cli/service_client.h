// The HTTP client as tolvane-cli uses it: one request, its outcome as the window would show it.
#pragma once

#include <string>

#include "http/message_wait.h"
#include "http/nmhttp.h"
#include "request/request_client.h"

namespace tolvane::cli {

// The window's HTTP client with the run's transport settings, for one request at a time.
class ServiceClient {
 public:
  ServiceClient(TMessageWait& wait, const TransportSettings& transport);

  request::RequestResult Send(request::RequestKind kind, const AnsiString& checkURL,
                              const AnsiString& userName) {
    return requests_.Send(kind, checkURL, userName);
  }
  // With both families: each family's address as its last get left it.
  const AnsiString& FamilyAddress(AddressFamily family) const {
    return requests_.FamilyAddress(family);
  }

 private:
  TNMHTTP http_;
  request::RequestClient requests_{http_};
};

// Text of the program or the service in UTF-8; bytes that are not code page 932 are passed
// on as they came.
std::string ToUtf8(const AnsiString& text);

}  // namespace tolvane::cli
