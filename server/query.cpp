// Reads a query strictly: percent escapes, code page 932 names and secrets, or one reason why not.
#include "server/query.h"

#include <optional>

#include "text/cp932.h"
#include "text/strings.h"

namespace tolvane::server {
namespace {

// nullopt when a '%' is not followed by two hexadecimal digits. '+' stays '+': the client
// never encodes a space as '+', and a name may hold one.
std::optional<std::string> PercentDecoded(std::string_view raw) {
  std::string decoded;
  decoded.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '%') {
      decoded += raw[i];
      continue;
    }
    if (i + 2 >= raw.size()) return std::nullopt;
    const int high = rtl::HexDigitValue(raw[i + 1]);
    const int low = rtl::HexDigitValue(raw[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return decoded;
}

// The reason a piece of a name is not text, or empty. Control bytes are refused before the
// code page test so that the reason says what is wrong.
std::string TextProblem(std::string_view text, const char* what) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return std::string("the ") + what + " holds a control byte";
  }
  if (!rtl::Utf8FromCp932(std::string(text))) {
    return std::string("the ") + what + " is not code page 932 (Shift_JIS) text";
  }
  return {};
}

ParsedQuery Refused(std::string reason) { return {.ok = false, .query = {}, .reason = reason}; }

}  // namespace

std::string NameProblem(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name.size() > kMaxNameBytes) {
    return "the name is longer than " + std::to_string(kMaxNameBytes) + " bytes";
  }
  if (name.find(':') != std::string_view::npos) return "a name holds no ':'";
  return TextProblem(name, "name");
}

std::string SecretProblem(std::string_view secret) {
  if (secret.empty()) return "the secret is empty";
  if (secret.size() > kMaxSecretBytes) {
    return "the secret is longer than " + std::to_string(kMaxSecretBytes) + " bytes";
  }
  return TextProblem(secret, "secret");
}

ParsedQuery ParseQuery(std::string_view raw) {
  if (raw.empty()) return Refused("no query: ask ?set=NAME or ?get=NAME");
  if (raw.size() > kMaxQueryBytes) {
    return Refused("the query is longer than " + std::to_string(kMaxQueryBytes) + " bytes");
  }
  const std::optional<std::string> decoded = PercentDecoded(raw);
  if (!decoded) return Refused("the query holds an invalid percent escape");
  const std::string_view text = *decoded;

  Query query;
  const size_t equals = text.find('=');
  const std::string_view verb = text.substr(0, equals);
  if (equals == std::string_view::npos || (verb != "set" && verb != "get")) {
    return Refused("unknown request: ask ?set=NAME or ?get=NAME");
  }
  query.verb = verb == "set" ? Verb::Set : Verb::Get;

  const std::string_view value = text.substr(equals + 1);
  const size_t colon = value.find(':');
  const std::string_view name = value.substr(0, colon);
  if (std::string problem = NameProblem(name); !problem.empty()) return Refused(problem);
  query.name = name;
  if (colon != std::string_view::npos) {
    const std::string_view secret = value.substr(colon + 1);
    if (std::string problem = SecretProblem(secret); !problem.empty()) return Refused(problem);
    query.secret = secret;
    query.hasSecret = true;
  }
  return {.ok = true, .query = query, .reason = {}};
}

}  // namespace tolvane::server
