// The status line and header lines of a reply's head, read without trusting them.
#include "http/reply_head.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "http/http_error.h"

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

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Takes the run of digits at the start of text; false when there is none.
bool SkipDigits(std::string_view& text) {
  const auto digits = std::find_if_not(text.begin(), text.end(), IsDigit) - text.begin();
  text.remove_prefix(static_cast<std::size_t>(digits));
  return digits > 0;
}

bool IsLineName(std::string_view line, std::string_view name) {
  const auto colon = line.find(':');
  return colon != std::string_view::npos && SameIgnoringCase(Trimmed(line.substr(0, colon)), name);
}

// Whether a header line of that name goes on in a line that starts with a blank (the
// obsolete folding): read alone, its value would lose what the next line holds.
bool IsFolded(std::string_view head, std::string_view name) {
  auto rest = head.substr(std::min(head.size(), FirstLine(head).size() + 1));
  bool named = false;
  while (!rest.empty()) {
    const auto line = FirstLine(rest);
    rest.remove_prefix(std::min(rest.size(), line.size() + 1));
    const bool continued = line.starts_with(' ') || line.starts_with('\t');
    if (continued && named) return true;
    if (!continued) named = IsLineName(line, name);
  }
  return false;
}

}  // namespace

int ReplyStatus(std::string_view head) {
  auto line = FirstLine(head);
  if (!line.starts_with("HTTP/")) return 0;
  line.remove_prefix(5);
  if (!SkipDigits(line) || !line.starts_with('.')) return 0;
  line.remove_prefix(1);
  if (!SkipDigits(line) || !line.starts_with(' ')) return 0;
  line.remove_prefix(1);
  if (line.size() < 3 || !std::all_of(line.begin(), line.begin() + 3, IsDigit)) return 0;
  if (line.size() > 3 && IsDigit(line[3])) return 0;
  const int status = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
  return status >= 100 ? status : 0;
}

std::vector<std::string> HeaderValues(std::string_view head, std::string_view name) {
  std::vector<std::string> values;
  auto rest = head.substr(std::min(head.size(), FirstLine(head).size() + 1));
  while (!rest.empty()) {
    const auto line = FirstLine(rest);
    rest.remove_prefix(std::min(rest.size(), line.size() + 1));
    if (IsLineName(line, name)) values.emplace_back(Trimmed(line.substr(line.find(':') + 1)));
  }
  return values;
}

std::string HeaderValue(std::string_view head, std::string_view name) {
  auto values = HeaderValues(head, name);
  return values.empty() ? std::string() : std::move(values.front());
}

std::string MediaType(std::string_view head) {
  const std::string value = HeaderValue(head, "Content-Type");
  std::string type(Trimmed(std::string_view(value).substr(0, value.find(';'))));
  std::transform(type.begin(), type.end(), type.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return type;
}

void CheckStatusLine(std::string_view line) {
  if (line.find('\0') != std::string_view::npos) {
    throw EHttpError("The status line of the reply holds a NUL byte");
  }
}

std::optional<std::size_t> ContentLength(std::string_view head) {
  if (IsFolded(head, "Content-Length")) {
    throw EHttpError("The reply folds its Content-Length over more than one line");
  }
  // Every value, whether in lines of their own or in one comma-separated list.
  std::vector<std::string_view> items;
  const auto lines = HeaderValues(head, "Content-Length");
  for (const std::string& line : lines) {
    std::string_view rest = line;
    for (;;) {
      const auto comma = rest.find(',');
      items.push_back(Trimmed(rest.substr(0, comma)));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  if (items.empty()) return std::nullopt;

  // A length that is no plain number ("-5", "+5", "0x10") would leave the body to run to the
  // close, which is what a server that means to cut the reply short wants.
  const auto number = [](std::string_view value) {
    if (value.empty() || !std::all_of(value.begin(), value.end(), IsDigit)) {
      throw EHttpError("The reply gives a Content-Length that is not a whole number");
    }
    constexpr std::size_t kLargest = std::numeric_limits<std::size_t>::max();
    std::size_t length = 0;
    for (const char digit : value) {
      const auto add = static_cast<std::size_t>(digit - '0');
      length = length > (kLargest - add) / 10 ? kLargest : length * 10 + add;
    }
    return length;
  };
  const std::size_t length = number(items.front());
  for (const auto item : items) {
    if (number(item) != length) {
      throw EHttpError("The reply gives Content-Length values that disagree");
    }
  }
  return length;
}

bool IsChunked(std::string_view head) {
  if (IsFolded(head, "Transfer-Encoding")) {
    throw EHttpError("The reply folds its Transfer-Encoding over more than one line");
  }
  // The codings of every line, as one list: only the last one frames the body.
  std::string_view last;
  const auto lines = HeaderValues(head, "Transfer-Encoding");
  for (const std::string& line : lines) {
    const auto comma = line.rfind(',');
    const auto coding =
        Trimmed(std::string_view(line).substr(comma == std::string::npos ? 0 : comma + 1));
    if (!coding.empty()) last = coding;
  }
  return SameIgnoringCase(last, "chunked");
}

}  // namespace tolvane::http
