#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace tolvane::test {

// A readable name for a parameterised case, as ctest -N lists it: the case's number, an
// underscore, then the ASCII letters and digits of a text that tells the case apart, each
// other run of bytes becoming one underscore, cut at 48 characters. The number keeps names
// unique.
inline std::string CaseNameOf(std::size_t index, const std::string& text) {
  constexpr std::size_t kMaxLength = 48;
  std::string name = std::to_string(index) + '_';
  for (const char c : text) {
    if (name.size() >= kMaxLength) break;
    const bool letterOrDigit =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (letterOrDigit) {
      name += c;
    } else if (name.back() != '_') {
      name += '_';
    }
  }
  while (name.back() == '_') name.pop_back();
  return name;
}

// Names each case after its parameter as GoogleTest prints it.
struct PrintedCaseName {
  template <class Param>
  std::string operator()(const testing::TestParamInfo<Param>& info) const {
    return CaseNameOf(info.index, testing::PrintToString(info.param));
  }
};

}  // namespace tolvane::test
