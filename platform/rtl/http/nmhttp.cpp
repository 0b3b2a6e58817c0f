#include "platform/rtl/nmhttp.h"

#include <chrono>
#include <exception>
#include <optional>

#include "platform/exceptions.h"
#include "platform/rtl/http/exchange.h"
#include "platform/rtl/http/reply_head.h"
#include "platform/rtl/http/url.h"

namespace tolvane {
namespace {

enum class Outcome { Success, Failure, Redirect, Repeat };

Outcome OutcomeOf(int status) {
  if (status < 299) return Outcome::Success;
  if (status > 399) return Outcome::Failure;
  if (status >= 300 && status <= 302) return Outcome::Redirect;
  return Outcome::Repeat;
}

// Exchanges until one reports success or failure, following redirects and repeating
// what asks to be repeated. Runs on the wait's worker, so it touches nothing but its
// arguments.
http::HttpReply Fetch(http::HttpUrl url, const http::ExchangeLimits& limits, int defaultPort) {
  for (int exchange = 0; exchange < TNMHTTP::kMaxExchanges; ++exchange) {
    auto reply = http::Exchange(url, limits);
    switch (OutcomeOf(reply.status)) {
      case Outcome::Success:
      case Outcome::Failure:
        return reply;
      case Outcome::Redirect: {
        const auto location = http::HeaderValue(reply.head, "Location");
        if (location.empty()) throw EHttpError("Redirect without a Location");
        url = http::ParseUrl(http::ResolveLocation(url, location), defaultPort);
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
  if (!Proxy.empty()) throw EHttpError("A proxy is not supported");
  const int defaultPort = Port != 0 ? Port : 80;
  const auto target = http::ParseUrl(url, defaultPort);
  const http::ExchangeLimits limits{
      std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeOut), kMaxBodyBytes,
      wait_.StopToken()};

  std::optional<http::HttpReply> reply;
  std::exception_ptr error;
  busy_ = true;
  try {
    wait_.RunDispatching([&reply, &error, target, limits, defaultPort] {
      try {
        reply = Fetch(target, limits, defaultPort);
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
  Header = std::move(reply->head);
  Body = std::move(reply->body);
  const auto& event = OutcomeOf(statusCode_) == Outcome::Success ? OnSuccess : OnFailure;
  if (event) event(CmdType::Get);
}

}  // namespace tolvane
