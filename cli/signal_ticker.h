// The minute timer of tolvane-cli's run, ended at once by the signals that end the run.
#pragma once

#include <chrono>
#include <stop_token>

#include "cli/cli.h"
#include "cli/stop_signals.h"

namespace tolvane::cli {

// Ticks every period until stop is requested on the run's stop source, which SIGINT and
// SIGTERM (on Windows, the console's control events) do while the ticker exists; make it
// before any thread starts. The requests of the run share that source, so a request in
// progress ends at once too. The first tick comes a period after the first wait begins,
// each later one a period after the one before; ticks missed while requests waited are
// skipped, as the window skips ticks during a run.
class SignalTicker : public Ticker {
 public:
  SignalTicker(std::stop_source stop, std::chrono::milliseconds period);

  bool WaitForTick() override;

 private:
  StopSignals signals_;
  std::stop_token stop_;
  std::chrono::milliseconds period_;
  std::chrono::steady_clock::time_point next_;  // the tick waited for last
  bool started_ = false;
};

}  // namespace tolvane::cli
