// tolvane-service as a CGI program: one request of a web server in, one reply out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/config.h"

namespace tolvane::server {

// Where the database lies unless the web server's configuration names another, and the
// variable that names it.
constexpr const char* kDatabaseVariable = "TOLVANE_SERVICE_DB";
constexpr const char* kDefaultDatabase = "/var/lib/tolvane-service/records.db";

// What the web server hands the program of one request.
struct CgiRequest {
  std::optional<std::string> method;              // REQUEST_METHOD
  std::optional<std::string> query;               // QUERY_STRING
  std::optional<std::string> remoteAddress = {};  // REMOTE_ADDR
  // The request's target as the client sent it (not a standard CGI variable, but every common
  // server sets it): its query is whole where QUERY_STRING stops at a '#'.
  std::optional<std::string> requestUri = {};  // REQUEST_URI
  std::optional<std::string> scriptName = {};  // SCRIPT_NAME: this program's own path
  // What a reverse proxy says of the caller; read only from a proxy the operator trusts.
  std::optional<std::string> forwardedFor = {};  // HTTP_X_FORWARDED_FOR
  std::optional<std::string> forwarded = {};     // HTTP_FORWARDED
};

// The answer: a status, one line of text (code page 932, ending in CR LF) and, for the
// server's error log, a line of what went wrong on this side (empty when nothing did).
struct CgiReply {
  int status = 200;
  std::string body;
  std::string log;
};

// The query as the client sent it: what follows the first '?' of REQUEST_URI when the path
// before it is this program's own (SCRIPT_NAME), else QUERY_STRING: a request the server
// rewrote to this program carries the query the rewrite made only there.
std::optional<std::string> QueryOf(const CgiRequest& request);

// Answers ?set= and ?get= from the database at databasePath; now is in seconds since 1970. A
// set publishes its address as the configuration says, and its reply says what came of it.
CgiReply HandleRequest(const CgiRequest& request, const std::string& databasePath, std::int64_t now,
                       const ServiceConfig& config = {});

// The answer to every request while the operator's configuration cannot be used: a 500 that
// says so, with the problem in the error log.
CgiReply ConfigurationFailure(const std::string& problem);

// The CGI response of a reply: its head and, unless the request was HEAD, its body.
std::string ResponseText(const CgiReply& reply, bool head);

// A time as the replies give it: 2026-01-31T12:34:56Z.
std::string TimeText(std::int64_t time);

}  // namespace tolvane::server
