#include "platform/rtl/http/reply_head.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace tolvane::http {
namespace {

std::string_view FirstLine(std::string_view text) { return text.substr(0, text.find('\n')); }

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

}  // namespace

int ReplyStatus(std::string_view head) {
  const auto line = FirstLine(head);
  const auto space = line.find(' ');
  if (space == std::string_view::npos) return 0;
  long long status = 0;
  for (const char c : line.substr(space + 1)) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) break;
    // A number too long to hold is still a number above every status we know.
    status = std::min<long long>(status * 10 + (c - '0'), INT_MAX);
  }
  return static_cast<int>(status);
}

std::string HeaderValue(std::string_view head, std::string_view name) {
  auto rest = head.substr(std::min(head.size(), FirstLine(head).size() + 1));
  while (!rest.empty()) {
    const auto line = FirstLine(rest);
    rest.remove_prefix(std::min(rest.size(), line.size() + 1));
    const auto colon = line.find(':');
    if (colon != std::string_view::npos && SameIgnoringCase(Trimmed(line.substr(0, colon)), name)) {
      return std::string(Trimmed(line.substr(colon + 1)));
    }
  }
  return {};
}

}  // namespace tolvane::http
