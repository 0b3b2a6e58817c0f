#pragma once

#include <signal.h>

#include <chrono>

#include "cli/cli.h"

namespace tolvane::cli {

// Ticks every period until SIGINT or SIGTERM arrives. The first tick comes a period after
// the first wait begins, each later one a period after the one before; ticks missed while
// requests waited are skipped, as the window skips ticks during a run. The two signals are
// held back while the ticker exists (make it before any thread starts), so a request in
// progress is never cut short: the run ends between requests.
class SignalTicker : public Ticker {
 public:
  explicit SignalTicker(std::chrono::milliseconds period);
  ~SignalTicker() override;
  SignalTicker(const SignalTicker&) = delete;
  SignalTicker& operator=(const SignalTicker&) = delete;

  bool WaitForTick() override;

 private:
  std::chrono::milliseconds period_;
  sigset_t stopSignals_;
  sigset_t previousMask_;
  std::chrono::steady_clock::time_point next_;  // the tick waited for last
  bool started_ = false;
};

}  // namespace tolvane::cli
