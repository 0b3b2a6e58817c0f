// Answers ?set= and ?get=: the caller's address, the secret's check, the store and the reply.
#include "server/cgi.h"

#include <arpa/inet.h>

#include <cstring>
#include <ctime>
#include <exception>

#include "server/query.h"
#include "server/secret.h"
#include "server/store.h"

namespace tolvane::server {
namespace {

CgiReply Answer(int status, std::string line, std::string log = {}) {
  return {.status = status, .body = line + "\r\n", .log = std::move(log)};
}

struct Address {
  Family family;
  std::string text;
};

// The caller's address in its usual form; an IPv4 address that reached an IPv6 socket
// counts as IPv4. nullopt when the web server gave none that reads as an address.
std::optional<Address> CallerAddress(const std::optional<std::string>& given) {
  if (!given) return std::nullopt;
  // A link-local address may carry its zone; the address alone is what the caller is.
  const std::string bare = given->substr(0, given->find('%'));
  char text[INET6_ADDRSTRLEN] = {};
  in_addr v4{};
  if (inet_pton(AF_INET, bare.c_str(), &v4) == 1) {
    inet_ntop(AF_INET, &v4, text, sizeof text);
    return Address{Family::IPv4, text};
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, bare.c_str(), &v6) != 1) return std::nullopt;
  if (IN6_IS_ADDR_V4MAPPED(&v6)) {
    std::memcpy(&v4, &v6.s6_addr[12], sizeof v4);
    inet_ntop(AF_INET, &v4, text, sizeof text);
    return Address{Family::IPv4, text};
  }
  inet_ntop(AF_INET6, &v6, text, sizeof text);
  return Address{Family::IPv6, text};
}

const char* FamilyName(Family family) { return family == Family::IPv6 ? "IPv6" : "IPv4"; }

CgiReply Set(Store& store, const Query& query, const Address& caller, std::int64_t now) {
  Store::WriteTransaction transaction(store);
  const std::optional<StoredSecret> stored = store.Secret(query.name);
  if (stored && !query.hasSecret) {
    return Answer(403, "this name is protected: send NAME:SECRET; nothing was recorded");
  }
  if (stored && !SecretMatches(query.secret, *stored)) {
    return Answer(403, "wrong secret; nothing was recorded");
  }
  if (!stored && query.hasSecret) {
    return Answer(403, "this name has no secret yet (the operator sets one); nothing was recorded");
  }
  store.PutRecord(
      {.name = query.name, .family = caller.family, .address = caller.text, .time = now});
  transaction.Commit();
  return Answer(200, "OK " + query.name + " = " + caller.text + " (" + FamilyName(caller.family) +
                         ") at " + TimeText(now));
}

CgiReply Get(Store& store, const Query& query, const Address& caller) {
  const std::optional<Record> record = store.Lookup(query.name, caller.family);
  if (!record) return Answer(404, "no address is recorded under this name");
  return Answer(200, record->address + "," + TimeText(record->time));
}

}  // namespace

std::string TimeText(std::int64_t time) {
  const auto seconds = static_cast<std::time_t>(time);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

std::optional<std::string> QueryOf(const CgiRequest& request) {
  if (request.requestUri) {
    const size_t question = request.requestUri->find('?');
    if (question != std::string::npos) return request.requestUri->substr(question + 1);
  }
  return request.query;
}

CgiReply HandleRequest(const CgiRequest& request, const std::string& databasePath,
                       std::int64_t now) {
  if (request.method != "GET" && request.method != "HEAD") {
    return Answer(400, "only GET and HEAD are answered");
  }
  const std::optional<std::string> query = QueryOf(request);
  if (!query) return Answer(400, "no query: ask ?set=NAME or ?get=NAME");
  const ParsedQuery parsed = ParseQuery(*query);
  if (!parsed.ok) return Answer(400, parsed.reason);
  const std::optional<Address> caller = CallerAddress(request.remoteAddress);
  if (!caller) {
    return Answer(500, "the web server gave no caller address",
                  "REMOTE_ADDR is missing or not an address");
  }
  try {
    Store store(databasePath, true);
    return parsed.query.verb == Verb::Set ? Set(store, parsed.query, *caller, now)
                                          : Get(store, parsed.query, *caller);
  } catch (const StoreError& error) {
    return Answer(500, "the service cannot use its database; nothing was recorded",
                  "database " + databasePath + ": " + error.what());
  } catch (const std::exception& error) {
    return Answer(500, "the service failed; nothing was recorded", error.what());
  }
}

std::string ResponseText(const CgiReply& reply, bool head) {
  const char* reason = "OK";
  switch (reply.status) {
    case 400:
      reason = "Bad Request";
      break;
    case 403:
      reason = "Forbidden";
      break;
    case 404:
      reason = "Not Found";
      break;
    case 500:
      reason = "Internal Server Error";
      break;
    default:
      break;
  }
  // A recorded address changes: no cache between the client and the service may keep one.
  std::string text = "Status: " + std::to_string(reply.status) + " " + reason +
                     "\r\nContent-Type: text/plain; charset=Shift_JIS\r\n"
                     "Content-Length: " +
                     std::to_string(reply.body.size()) + "\r\nCache-Control: no-store\r\n\r\n";
  if (!head) text += reply.body;
  return text;
}

}  // namespace tolvane::server
