// Reads the few tokens of a key clause; the secret is checked to be base64 and never shown.
#include "server/tsig_key.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <vector>

namespace tolvane::server {
namespace {

// Both lists are in lower case because ParseTsigKey lowers the key's algorithm before it searches
// them.
constexpr std::array kStrongAlgorithms = {"hmac-sha224", "hmac-sha256", "hmac-sha384",
                                          "hmac-sha512"};
constexpr std::array kWeakAlgorithms = {"hmac-md5", "hmac-md5.sig-alg.reg.int", "hmac-sha1"};

struct Token {
  std::string text;
  // Tells a quoted ";" or brace, which is plain text, from the bare character, which is
  // punctuation to ParseTsigKey.
  bool quoted = false;
};

// The clause's words, strings and punctuation; nullopt with a problem for an unended string
// or comment.
std::optional<std::vector<Token>> Tokens(std::string_view text, std::string& problem) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '#' || text.substr(i, 2) == "//") {
      // Without a further line break find gives npos, which min turns into the end of the text, so
      // a comment on the last line ends the loop.
      i = std::min(text.find('\n', i), text.size());
    } else if (text.substr(i, 2) == "/*") {
      const size_t end = text.find("*/", i + 2);
      if (end == std::string_view::npos) {
        problem = "a comment is not ended";
        return std::nullopt;
      }
      i = end + 2;
    } else if (c == '"') {
      const size_t end = text.find('"', i + 1);
      if (end == std::string_view::npos) {
        problem = "a quoted text is not ended";
        return std::nullopt;
      }
      // There are no escapes: the text runs to the next quote, line breaks included, and "" gives
      // an empty token.
      tokens.push_back({std::string(text.substr(i + 1, end - i - 1)), true});
      i = end + 1;
    } else if (c == '{' || c == '}' || c == ';') {
      tokens.push_back({std::string(1, c), false});
      ++i;
    } else {
      // The first character is known to be no stop character, so each pass moves on by at least
      // one. Comment marks are looked for only where a token starts, so an unquoted ab//cd stays
      // one word.
      size_t end = i;
      while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) &&
             std::string_view("{};\"").find(text[end]) == std::string_view::npos)
        ++end;
      tokens.push_back({std::string(text.substr(i, end - i)), false});
      i = end;
    }
  }
  return tokens;
}

// Checks the form without decoding: "QUI=" passes with one padding sign, "QUI" fails on its
// length, and "A===" fails because at most two signs count as padding and the body "A=" still
// holds one.
bool IsBase64(std::string_view secret) {
  if (secret.empty() || secret.size() % 4 != 0) return false;
  size_t padding = 0;
  while (padding < 2 && secret[secret.size() - 1 - padding] == '=') ++padding;
  const std::string_view body = secret.substr(0, secret.size() - padding);
  return std::all_of(body.begin(), body.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/';
  });
}

// A word of the file as a message quotes it: on one line, and short.
std::string Quoted(const std::string& word) {
  std::string shown = word.substr(0, 40);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return shown;
}

TsigKeyOutcome Refused(std::string problem) { return {.key = {}, .problem = std::move(problem)}; }

}  // namespace

// Reads the tokens by position: three for the opening, then three for each statement. For a clause
// with both statements i goes 3, 6, 9, then 10 after the brace and 11 after the last semicolon,
// which must be the number of tokens. The first problem found ends the reading and comes back with
// an empty key.
TsigKeyOutcome ParseTsigKey(std::string_view text) {
  std::string problem;
  const std::optional<std::vector<Token>> tokens = Tokens(text, problem);
  if (!tokens) return Refused(problem);
  const std::vector<Token>& t = *tokens;
  // key NAME { STATEMENTS } ;
  if (t.size() < 4 || t[0].quoted || t[0].text != "key" || t[2].text != "{" || t[2].quoted) {
    return Refused("no key clause (key \"NAME\" { algorithm ...; secret \"...\"; };)");
  }
  TsigKey key;
  key.name = t[1].text;
  if (key.name.empty()) return Refused("the key has no name");
  size_t i = 3;
  bool ended = false;
  while (i < t.size()) {
    if (t[i].text == "}" && !t[i].quoted) {
      ended = true;
      ++i;
      break;
    }
    // This bound also covers the reading of t[i + 1] below.
    if (i + 2 >= t.size() || t[i + 2].text != ";" || t[i + 2].quoted) {
      return Refused("a statement of the key does not end with ';'");
    }
    const std::string& word = t[i].text;
    // An unknown word is bound to the secret here too, but the next check returns before anything
    // is assigned.
    std::string& value = word == "algorithm" ? key.algorithm : key.secret;
    if (word != "algorithm" && word != "secret") {
      return Refused("the key holds an unknown statement: " + Quoted(word));
    }
    // An empty field means "not given yet", which holds because an empty value is refused right
    // after it is stored.
    if (!value.empty()) return Refused("the key gives its " + word + " twice");
    value = t[i + 1].text;
    if (value.empty()) return Refused("the key's " + word + " is empty");
    i += 3;
  }
  if (!ended) return Refused("the key clause is not ended with '}'");
  // The semicolon after the closing brace may be left out.
  if (i < t.size() && t[i].text == ";" && !t[i].quoted) ++i;
  if (i != t.size()) return Refused("the file holds more than one key clause");
  if (key.algorithm.empty()) return Refused("the key names no algorithm");
  if (key.secret.empty()) return Refused("the key has no secret");
  std::transform(key.algorithm.begin(), key.algorithm.end(), key.algorithm.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto named = [&](const auto& list) {
    return std::find(list.begin(), list.end(), key.algorithm) != list.end();
  };
  // Looked up before the strong list so that a weak algorithm gets its own advice instead of being
  // called unknown.
  if (named(kWeakAlgorithms)) {
    return Refused("the algorithm " + key.algorithm +
                   " is too weak: make a key with tsig-keygen -a hmac-sha256");
  }
  if (!named(kStrongAlgorithms)) {
    return Refused("unknown algorithm " + Quoted(key.algorithm) +
                   " (hmac-sha224, hmac-sha256, hmac-sha384 or hmac-sha512)");
  }
  if (!IsBase64(key.secret)) return Refused("the key's secret is not base64");
  return {.key = key, .problem = {}};
}

}  // namespace tolvane::server
