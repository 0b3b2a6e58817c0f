// Which statuses succeed, fail, redirect or repeat, and the exchanges that follow them.
#include "http/nmhttp.h"

#include <chrono>
#include <exception>
#include <optional>
#include <utility>

#include "http/exchange.h"
#include "http/http_error.h"
#include "http/reply_head.h"
#include "http/url.h"

namespace tolvane {
namespace {

// Where a URL names no port.
constexpr int kHttpPort = 80;

enum class Outcome { Success, Failure, Redirect, Repeat };

// 300-302 always redirect. 303, 307 and 308 redirect as servers send them today, with a
// Location; without one, like every other status from 299 to 399, they ask for a repeat.
Outcome OutcomeOf(int status, bool hasLocation) {
  if (status < 299) return Outcome::Success;
  if (status > 399) return Outcome::Failure;
  if (status >= 300 && status <= 302) return Outcome::Redirect;
  const bool laterRedirect = status == 303 || status == 307 || status == 308;
  return laterRedirect && hasLocation ? Outcome::Redirect : Outcome::Repeat;
}

// Exchanges until one reports success or failure, following redirects and repeating
// what asks to be repeated. Runs on the wait's worker, so it touches nothing but its
// arguments.
http::HttpReply Fetch(http::HttpUrl url, const http::ExchangeLimits& limits) {
  for (int exchange = 0; exchange < TNMHTTP::kMaxExchanges; ++exchange) {
    auto reply = http::Exchange(url, limits);
    const auto location = http::HeaderValue(reply.head, "Location");
    switch (OutcomeOf(reply.status, !location.empty())) {
      case Outcome::Success:
      case Outcome::Failure:
        return reply;
      case Outcome::Redirect: {
        if (location.empty()) throw EHttpError("Redirect without a Location");
        const AnsiString next = http::ResolveLocation(url, location);
        auto target = http::ParseUrl(next, kHttpPort);
        if (url.secure && !target.secure) {
          throw EHttpError(
              "Refused a redirect from https to http, which would send the request "
              "in the clear: " +
              http::UrlForMessage(next));
        }
        // The same server keeps asking for the same credentials.
        if (target.credentials.empty() && target.SameOrigin(url)) {
          target.credentials = url.credentials;
        }
        url = std::move(target);
        break;
      }
      case Outcome::Repeat:
        break;
    }
  }
  throw EHttpError("Gave up after " + std::to_string(TNMHTTP::kMaxExchanges) + " exchanges");
}

}  // namespace

void TNMHTTP::Get(const AnsiString& url) {
  if (busy_) throw EHttpError("Another request is in progress");
  const auto target = http::ParseUrl(url, kHttpPort);
  if (Transport.family == AddressFamily::Invalid) {
    throw EHttpError("The address family in the settings is none of ipv4, ipv6, both and any");
  }
  if (Transport.family == AddressFamily::Both) {
    throw EHttpError("One exchange goes over one address family, not both");
  }
  const http::ExchangeLimits limits{
      std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeOut), kMaxBodyBytes,
      wait_.StopToken(), Transport};

  std::optional<http::HttpReply> reply;
  std::exception_ptr error;
  busy_ = true;
  try {
    wait_.RunDispatching([&reply, &error, target, limits] {
      try {
        reply = Fetch(target, limits);
      } catch (...) {
        error = std::current_exception();
      }
    });
  } catch (...) {
    busy_ = false;
    throw;
  }
  busy_ = false;
  if (error) std::rethrow_exception(error);

  statusCode_ = reply->status;
  mediaType_ = http::MediaType(reply->head);
  Body = std::move(reply->body);
  const auto& event = OutcomeOf(statusCode_, false) == Outcome::Success ? OnSuccess : OnFailure;
  if (event) event(CmdType::Get);
}

}  // namespace tolvane
