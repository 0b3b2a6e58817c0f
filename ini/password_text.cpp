// Finds a URL with a password among a settings text's values.
#include "ini/password_text.h"

#include <algorithm>

namespace tolvane::rtl {
namespace {

constexpr auto kNone = std::string_view::npos;

bool ValueHoldsPassword(std::string_view value) {
  const auto scheme = value.find("://");
  if (scheme != kNone) value.remove_prefix(scheme + 3);
  const auto lastAtBefore = [value](std::size_t end) { return value.substr(0, end).rfind('@'); };
  const auto beforeQuery = lastAtBefore(std::min(value.find('?'), value.find('#')));
  const auto beforePath = lastAtBefore(value.find('/'));
  const auto at = beforeQuery == kNone  ? beforePath
                  : beforePath == kNone ? beforeQuery
                                        : std::max(beforeQuery, beforePath);
  return at != kNone && value.find(':') < at;
}

}  // namespace

bool HoldsUrlPassword(std::string_view text) {
  while (!text.empty()) {
    const auto end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == kNone ? text.size() : end + 1);
    const auto equals = line.find('=');
    if (equals != kNone && ValueHoldsPassword(line.substr(equals + 1))) return true;
  }
  return false;
}

}  // namespace tolvane::rtl
