// A request to the service and what it came to, the one rule for both programs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "http/http_error.h"
#include "http/nmhttp.h"
#include "text/ansi_string.h"

namespace tolvane::request {

enum class RequestKind { Set, Get };

// The check URL, "?set=" or "?get=", and the user name, joined without any change: the
// service expects them byte for byte.
AnsiString RequestAddress(const AnsiString& checkURL, RequestKind kind, const AnsiString& userName);

// Bounds a request as a whole, repeats and redirects included, in milliseconds.
constexpr int kRequestTimeOut = TNMHTTP::kDefaultTimeOut;

enum class RequestOutcome {
  Success,  // the service answered
  Failure,  // the service answered with a failure status
  Error,    // the exchange did not come to an outcome (network, time-out, refusal)
};

struct FamilyResult;

// What a request came to, and what the window and the command line show of it. Both only
// show this: AnsweredResult and ErrorResult alone decide what a reply shows, and
// JoinedResult what a request sent over both families shows.
struct RequestResult {
  RequestOutcome outcome = RequestOutcome::Error;
  int statusCode = 0;  // of an answered request
  // What the service gave as the reason of a failure status, one line, maybe empty.
  AnsiString reason;
  // The status box's text: the reply, or the NG text of a failure status or of an error.
  AnsiString status;
  // The address box's text after the request; nothing when the box keeps what it showed
  // (a set, and a get that did not come to an outcome).
  std::optional<AnsiString> address;
  // What stopped an exchange that ended in an error, in the client's words (English).
  AnsiString cause;
  // A request sent over both families: what it came to over each, IPv4 first. The fields
  // above then join the two.
  std::vector<FamilyResult> families;

  bool Succeeded() const { return outcome == RequestOutcome::Success; }
};

struct FamilyResult {
  AddressFamily family = AddressFamily::IPv4;
  RequestResult result;
};

// The result of an exchange that came to an outcome. A failure status is shown as one, with
// the service's reason after it, so that the reply of an earlier request never reads as
// this request's, and a failed get
// empties the address, which the service no longer vouches for. A get's address is the
// first of exactly two fields of the reply, and empty otherwise. The reason is read only from
// a body of mediaType text/plain, or of none named: a web server's own error page (HTML)
// would show its markup.
RequestResult AnsweredResult(RequestKind kind, bool succeeded, int statusCode,
                             const AnsiString& body, const std::string& mediaType);

// The result of an exchange that did not come to an outcome: the address stays as it was,
// since nothing was learnt about it.
RequestResult ErrorResult(AnsiString cause);
// The result of an exchange whose server certificate did not verify: the certificate NG
// text, with fault in words after it where a fault is known.
RequestResult CertificateErrorResult(AnsiString cause, std::optional<http::CertificateFault> fault);
// The result of an exchange that the user ended before its outcome (中止, a close): like an
// error, nothing was learnt, and the status says that it was stopped.
RequestResult StoppedResult();

}  // namespace tolvane::request
