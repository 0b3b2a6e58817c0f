#pragma once

#include <signal.h>

#include <chrono>

#include "cli/cli.h"

namespace tolvane::cli {

// Ticks every minute until SIGINT or SIGTERM arrives. The first tick comes a minute after
// the first wait begins, each later one a minute after the one before; ticks missed while
// requests waited are skipped, as the window skips ticks during a run. The two signals are
// held back while the ticker exists (make it before any thread starts), so a request in
// progress is never cut short: the run ends between requests.
class SignalTicker : public Ticker {
 public:
  SignalTicker();
  ~SignalTicker() override;
  SignalTicker(const SignalTicker&) = delete;
  SignalTicker& operator=(const SignalTicker&) = delete;

  bool WaitForTick() override;

 private:
  sigset_t stopSignals_;
  sigset_t previousMask_;
  std::chrono::steady_clock::time_point next_;
  bool started_ = false;
};

}  // namespace tolvane::cli
