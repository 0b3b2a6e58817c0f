// tolvane-service as a CGI program: one request of a web server in, one reply out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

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
};

// The answer: a status, one line of text (code page 932, ending in CR LF) and, for the
// server's error log, a line of what went wrong on this side (empty when nothing did).
struct CgiReply {
  int status = 200;
  std::string body;
  std::string log;
};

// The query as the client sent it: what follows the first '?' of REQUEST_URI, else
// QUERY_STRING (a server that rewrote the request may leave no query in REQUEST_URI).
std::optional<std::string> QueryOf(const CgiRequest& request);

// Answers ?set= and ?get= from the database at databasePath; now is in seconds since 1970.
CgiReply HandleRequest(const CgiRequest& request, const std::string& databasePath,
                       std::int64_t now);

// The CGI response of a reply: its head and, unless the request was HEAD, its body.
std::string ResponseText(const CgiReply& reply, bool head);

// A time as the replies give it: 2026-01-31T12:34:56Z.
std::string TimeText(std::int64_t time);

}  // namespace tolvane::server
