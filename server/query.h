// The service's query: what a request asks for and the bounds on what it may carry.
#pragma once

#include <string>
#include <string_view>

namespace tolvane::server {

enum class Verb { Set, Get };

// Bounds on what a request may carry, in bytes.
constexpr size_t kMaxQueryBytes = 4096;
constexpr size_t kMaxNameBytes = 255;
constexpr size_t kMaxSecretBytes = 255;

// A request's query as the service reads it: "set=NAME" or "get=NAME", where NAME may end in
// ":SECRET". The name and the secret are code page 932 bytes, percent escapes decoded.
struct Query {
  Verb verb = Verb::Get;
  std::string name;
  std::string secret;
  bool hasSecret = false;
};

// What a query came to: the query, or the one-line reason that refuses it.
struct ParsedQuery {
  bool ok = false;
  Query query;
  std::string reason;
};

// Reads QUERY_STRING. Everything after the first '=' is the name, raw spaces, '&', '=' and
// '?' included, since the client appends the name as it is; percent escapes are decoded
// wherever they are, so a name reads the same whether the web server passed it raw or
// encoded. The first ':' of the name starts its secret.
ParsedQuery ParseQuery(std::string_view raw);

// Checks a name or a secret given to the administration command (already code page 932):
// empty when acceptable, else the reason.
std::string NameProblem(std::string_view name);
std::string SecretProblem(std::string_view secret);

}  // namespace tolvane::server
