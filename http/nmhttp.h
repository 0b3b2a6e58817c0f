// TNMHTTP, the client the program's requests go through: the exchange, redirects and the
// outcome raised as OnSuccess or OnFailure.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "http/message_wait.h"
#include "http/transport_settings.h"
#include "text/ansi_string.h"

namespace tolvane {

enum class CmdType { Get = 0 };

// The HTTP/1.0 client of the program. Get carries out the whole exchange before it
// returns, waiting through a TMessageWait so that the window stays live. A normal return
// has raised exactly one of OnSuccess and OnFailure; a transport problem, a reply that is
// not HTTP, or a stop requested through the wait's StopToken raises EHttpError instead
// (EHttpCertificateError when the server's certificate does not verify).
//
// Re-entrancy is decided here and nowhere else: while a Get waits, the window's handlers
// run, and any of them may call Get again. Such a Get is refused at once with EHttpError
// and leaves the one in progress untouched, so the caller ends it like any other error.
//
// Body and head always stay in memory; requests go straight to the URL's host, on port 80
// (443 for https) where the URL names none. https verifies the server's certificate, always;
// a redirect from https to http is refused, as it would send the request in the clear.
class TNMHTTP {
 public:
  explicit TNMHTTP(TMessageWait& wait) : wait_(wait) {}

  // Milliseconds that bound a Get as a whole: the name lookup, connecting, sending and
  // reading the reply of every exchange, repeats and redirects included, share one
  // deadline, so no server can stretch a Get past it by answering slowly.
  static constexpr int kDefaultTimeOut = 20000;
  int TimeOut = kDefaultTimeOut;

  // The address family and the extra certificates of every Get.
  TransportSettings Transport;

  // The reply body (bytes, NULs included) of the last exchange.
  AnsiString Body = "Default.htm";

  std::function<void(CmdType)> OnSuccess;
  std::function<void(CmdType)> OnFailure;

  void Get(const AnsiString& url);

  // The status of the last exchange that was answered; 0 before any.
  int StatusCode() const { return statusCode_; }
  // The media type of the last reply's body ("text/plain"); empty where it names none.
  const std::string& MediaType() const { return mediaType_; }
  bool Busy() const { return busy_; }
  // What a stop of the request about to be made, or of the one in progress, requests.
  std::stop_token StopToken() const { return wait_.StopToken(); }

  // Most bytes of a reply body held; a longer body ends the exchange with an error.
  static constexpr std::size_t kMaxBodyBytes = 1 << 20;
  // Most exchanges of one Get, counting repeats and redirects.
  static constexpr int kMaxExchanges = 10;

 private:
  TMessageWait& wait_;
  int statusCode_ = 0;
  std::string mediaType_;
  bool busy_ = false;
};

}  // namespace tolvane
