// The program's switches, one a line.
#include "autorun/command_line.h"

#include <algorithm>
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane;
  std::vector<AnsiString> params;
  auto rest = fuzz::TextOf(data, size);
  while (!rest.empty() && params.size() < 64) {
    const auto parts = fuzz::SplitHead(rest, 1);
    params.push_back(parts[0]);
    rest.remove_prefix(std::min(rest.size(), parts[0].size() + 1));
  }

  tyUserData user;
  user.Interval = 5;
  bool badInterval = false;
  const int count = autorun::ReadSwitches(params, user, badInterval);
  FUZZ_CHECK(count >= 0 && static_cast<std::size_t>(count) <= params.size());
  // A value taken is the end of a parameter, which has nothing of code 32 or below after it.
  FUZZ_CHECK(user.UserName.empty() || static_cast<unsigned char>(user.UserName.back()) > ' ');
  FUZZ_CHECK(user.CheckURL.empty() || static_cast<unsigned char>(user.CheckURL.back()) > ' ');
  if (autorun::IsUnattendedStart(count, user)) {
    FUZZ_CHECK(count == 2 && user.Interval > 0 && !user.UserName.empty());
  }
  return 0;
}
