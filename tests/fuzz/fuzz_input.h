// What the fuzz targets share: the input as text or lines, and how a broken property ends a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::fuzz {

// The input as a text.
inline std::string_view TextOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The first `count` lines of the text (without their LF) and then the rest, whole: so a
// seed stays readable, with its short parameters on top.
inline std::vector<std::string> SplitHead(std::string_view text, std::size_t count) {
  std::vector<std::string> parts;
  for (std::size_t i = 0; i < count; ++i) {
    const auto newline = text.find('\n');
    parts.emplace_back(text.substr(0, newline));
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
  }
  parts.emplace_back(text);
  return parts;
}

// A broken property: ends the run with the input saved as a crash.
#define FUZZ_CHECK(condition)           \
  do {                                  \
    if (!(condition)) __builtin_trap(); \
  } while (false)

}  // namespace tolvane::fuzz
