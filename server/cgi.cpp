// Answers ?set= and ?get=: the caller's address, the secret's check, the store and the reply.
#include "server/cgi.h"

#include <ctime>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>

#include "server/forwarded.h"
#include "server/publisher.h"
#include "server/query.h"
#include "server/secret.h"
#include "server/store.h"

namespace tolvane::server {
namespace {

CgiReply Answer(int status, std::string line, std::string log = {}) {
  return {.status = status, .body = line + "\r\n", .log = std::move(log)};
}

// Publishes what a set recorded; the record stands whatever this comes to.
PublishReport PublishSet(Store& store, const std::string& databasePath, const DnsPublishing& dns,
                         const Query& query, Family family, std::int64_t now) {
  try {
    return Publisher(dns, databasePath).Publish(store, query.name, family, now);
  } catch (const StoreError& error) {
    return {.published = false,
            .summary = "DNS not updated: the service cannot use its database",
            .log = "database " + databasePath + ": " + error.what()};
  }
}

// Why the secret of the query does not open the name as stored, or nullopt when it does.
std::optional<CgiReply> Refusal(const Query& query, const std::optional<StoredSecret>& stored) {
  if (stored && !query.hasSecret) {
    return Answer(403, "this name is protected: send NAME:SECRET; nothing was recorded");
  }
  if (stored && !SecretMatches(query.secret, *stored)) {
    return Answer(403, "wrong secret; nothing was recorded");
  }
  if (!stored && query.hasSecret) {
    return Answer(403, "this name has no secret yet (the operator sets one); nothing was recorded");
  }
  return std::nullopt;
}

bool SameSecret(const std::optional<StoredSecret>& a, const std::optional<StoredSecret>& b) {
  if (!a || !b) return !a && !b;
  return a->salt == b->salt && a->hash == b->hash && a->iterations == b->iterations;
}

CgiReply Set(Store& store, const std::string& databasePath, const ServiceConfig& config,
             const Query& query, const Address& caller, std::int64_t now) {
  // The hash is checked before the write lock is taken: a caller without the secret never
  // holds it, so a flood of guesses cannot keep the sets of others waiting.
  const std::optional<StoredSecret> checked = store.Secret(query.name);
  if (std::optional<CgiReply> refusal = Refusal(query, checked)) return *refusal;
  Store::WriteTransaction transaction(store);
  // The operator may have changed the secret since; only then is it checked under the lock.
  const std::optional<StoredSecret> stored = store.Secret(query.name);
  if (!SameSecret(stored, checked)) {
    if (std::optional<CgiReply> refusal = Refusal(query, stored)) return *refusal;
  }
  store.PutRecord(
      {.name = query.name, .family = caller.family, .address = caller.text, .time = now});
  transaction.Commit();
  const std::string recorded = "OK " + query.name + " = " + caller.text + " (" +
                               FamilyName(caller.family) + ") at " + TimeText(now);
  if (!config.dns) return Answer(200, recorded);
  const PublishReport report =
      PublishSet(store, databasePath, *config.dns, query, caller.family, now);
  return Answer(200, recorded + "; " + report.summary,
                report.log.empty() ? "" : "DNS update: " + report.log);
}

CgiReply Get(const std::string& databasePath, const Query& query, const Address& caller) {
  // A get writes nothing, so it reads where nothing can be written. Before the first
  // request there is no file: it is made as a set makes it.
  std::optional<Store> store;
  std::error_code unknown;
  if (std::filesystem::exists(databasePath, unknown)) {
    store.emplace(databasePath, Store::ReadOnly{});
  } else {
    store.emplace(databasePath, true);
  }
  const std::optional<Record> record = store->Lookup(query.name, caller.family);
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
  if (request.requestUri && request.scriptName) {
    const size_t question = request.requestUri->find('?');
    if (question != std::string::npos &&
        std::string_view(*request.requestUri).substr(0, question) == *request.scriptName) {
      return request.requestUri->substr(question + 1);
    }
  }
  return request.query;
}

CgiReply ConfigurationFailure(const std::string& problem) {
  return Answer(500, "the service's configuration cannot be used; nothing was recorded", problem);
}

CgiReply HandleRequest(const CgiRequest& request, const std::string& databasePath, std::int64_t now,
                       const ServiceConfig& config) {
  if (request.method != "GET" && request.method != "HEAD") {
    return Answer(400, "only GET and HEAD are answered");
  }
  const std::optional<std::string> query = QueryOf(request);
  if (!query) return Answer(400, "no query: ask ?set=NAME or ?get=NAME");
  const ParsedQuery parsed = ParseQuery(*query);
  if (!parsed.ok) return Answer(400, parsed.reason);
  // A HEAD only asks what a GET would answer; a set answered so would change the record.
  if (parsed.query.verb == Verb::Set && request.method == "HEAD") {
    return Answer(405, "a set is sent as GET, never HEAD; nothing was recorded");
  }
  const std::optional<Address> peer =
      request.remoteAddress ? ParseAddress(*request.remoteAddress) : std::nullopt;
  if (!peer) {
    return Answer(500, "the web server gave no caller address",
                  "REMOTE_ADDR is missing or not an address");
  }
  const Caller caller =
      CallerBehind(*peer, {.forwardedFor = request.forwardedFor, .forwarded = request.forwarded},
                   config.trustedProxies);
  if (!caller.address) return Answer(400, caller.problem);
  try {
    if (parsed.query.verb == Verb::Get) return Get(databasePath, parsed.query, *caller.address);
    Store store(databasePath, true);
    return Set(store, databasePath, config, parsed.query, *caller.address, now);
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
    case 405:
      reason = "Method Not Allowed";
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
                     std::to_string(reply.body.size()) + "\r\nCache-Control: no-store\r\n";
  // Only a set is refused so, and it is answered to GET.
  if (reply.status == 405) text += "Allow: GET\r\n";
  text += "\r\n";
  if (!head) text += reply.body;
  return text;
}

}  // namespace tolvane::server
