#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>

#include "cli/signal_ticker.h"

namespace tolvane::cli {
namespace {

using namespace std::chrono_literals;

// A stop signal ends the run's wait long before the next tick is due.
TEST(SignalTicker, AStopSignalEndsTheWait) {
  for (const int signal : {SIGTERM, SIGINT}) {
    std::stop_source stop;
    SignalTicker ticker(stop, 1h);
    ASSERT_EQ(::kill(::getpid(), signal), 0);
    EXPECT_FALSE(ticker.WaitForTick()) << signal;
  }
}

}  // namespace
}  // namespace tolvane::cli
