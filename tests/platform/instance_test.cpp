// One process per settings file: a later claim of the same key asks the first forward and
// is refused; the wait's stop ends the job in progress only.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/platform/backend_harness.h"
#include "tests/support/scratch_dir.h"
#include "text/cp932.h"

namespace tolvane::test {
namespace {

using namespace std::chrono_literals;

AnsiString KeyOf(const std::filesystem::path& path) {
  return rtl::Cp932FromUtf8(ShownPath(path)).value();
}

// Dispatches the first application's events until count reaches want, for at most ten
// seconds.
void DispatchUntil(TApplication& app, const std::atomic<int>& count, int want) {
  app.MessageWait().RunDispatching([&] {
    for (int i = 0; i < 1000 && count < want; ++i) std::this_thread::sleep_for(10ms);
  });
}

TEST(Instance, ALaterClaimOfTheSameFileAsksTheFirstForwardAndIsRefused) {
  const ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "sub");
  const auto key = KeyOf(dir.path() / "tolvane.ini");
  std::atomic<int> forwarded = 0;
  {
    BackendHarness first;
    first.App().OnAnotherStart = [&] { ++forwarded; };
    ASSERT_TRUE(first.App().ClaimInstance(key));

    BackendHarness second;
    EXPECT_FALSE(second.App().ClaimInstance(key));
    BackendHarness otherSpelling;
    EXPECT_FALSE(
        otherSpelling.App().ClaimInstance(KeyOf(dir.path() / "sub" / ".." / "tolvane.ini")));
    BackendHarness otherFile;
    EXPECT_TRUE(otherFile.App().ClaimInstance(KeyOf(dir.path() / "other.ini")));

    DispatchUntil(first.App(), forwarded, 2);
    EXPECT_EQ(forwarded, 2);
    EXPECT_TRUE(first.Boxes().empty());
  }
  // Once the first has ended, the file is free again.
  BackendHarness later;
  EXPECT_TRUE(later.App().ClaimInstance(key));
}

TEST(Instance, AStopEndsOnlyTheJobInProgress) {
  BackendHarness harness;
  TMessageWait& wait = harness.App().MessageWait();
  wait.StopJob();  // no job runs: no stop for the next
  std::stop_token seen;
  wait.RunDispatching([&] { seen = wait.StopToken(); });
  EXPECT_FALSE(seen.stop_requested());

  const std::stop_token token = wait.StopToken();
  harness.Later([&] { wait.StopJob(); });
  bool ended = false;
  wait.RunDispatching([&] {
    for (int i = 0; i < 1000 && !token.stop_requested(); ++i) std::this_thread::sleep_for(10ms);
    ended = token.stop_requested();
  });
  EXPECT_TRUE(ended);
  EXPECT_FALSE(wait.StopToken().stop_requested());  // the next job's own
}

}  // namespace
}  // namespace tolvane::test
