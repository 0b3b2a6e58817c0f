#pragma once

#include <optional>
#include <string>

#include "http/http_error.h"
#include "http/nmhttp.h"

namespace tolvane {

// What a Get threw: its message, and whether it was about the server's certificate.
struct Thrown {
  std::string message;
  bool certificate = false;
};

// What the Get threw; nothing when it did not throw.
inline std::optional<Thrown> GetError(TNMHTTP& http, const std::string& url) {
  try {
    http.Get(url);
  } catch (const EHttpCertificateError& error) {
    return Thrown{error.what(), true};
  } catch (const EHttpError& error) {
    return Thrown{error.what(), false};
  }
  return std::nullopt;
}

}  // namespace tolvane
