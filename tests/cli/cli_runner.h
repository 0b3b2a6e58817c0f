// tolvane-cli run in the test's process: its output, its exit status, and a minute timer that
// ticks at once.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "http/blocking_wait.h"
#include "tests/cli/string_output.h"

namespace tolvane::cli {

struct CliRun {
  int status;
  std::string out;
  std::string err;
  std::optional<std::chrono::milliseconds> tickerPeriod;  // of the ticker made, if any
};

// A settings file that does not exist unless a test writes it.
inline const std::string kSettingsFile = "/nonexistent/tolvane.ini";

// The minute timer of a periodic run, ticking at once a given number of times.
class CountedTicker : public Ticker {
 public:
  explicit CountedTicker(int ticks) : ticks_(ticks) {}
  bool WaitForTick() override { return ticks_-- > 0; }

 private:
  int ticks_;
};

// Runs the command line at a fixed time of day: 2026-12-15 09:05:07.
inline CliRun RunWith(const std::vector<std::string>& args,
                      const std::string& settingsFile = kSettingsFile, int ticks = 0) {
  TBlockingWait wait;
  StringOutput out, err;
  std::optional<std::chrono::milliseconds> tickerPeriod;
  CliContext context{.out = out,
                     .err = err,
                     .wait = wait,
                     .settingsFile = settingsFile,
                     .makeTicker =
                         [ticks, &tickerPeriod](std::chrono::milliseconds period) {
                           tickerPeriod = period;
                           return std::make_unique<CountedTicker>(ticks);
                         },
                     .clock = [] { return TDateTime{2026, 12, 15, 9, 5, 7}; }};
  const int status = RunCli(args, context);
  return {status, out.str(), err.str(), tickerPeriod};
}

}  // namespace tolvane::cli
