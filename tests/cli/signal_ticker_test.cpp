/*
 * Checks tick timing in two ways. The parameterised suite calls NextTick with made-up times, so no
 * case has to wait. The last test runs a real SignalTicker with a short period and measures it
 * against TickClock.
 */
#include "cli/signal_ticker.h"

#include <gtest/gtest.h>

#include <chrono>

#include "cli/tick_schedule.h"

namespace tolvane::cli {
namespace {

using namespace std::chrono_literals;

struct ScheduleCase {
  const char* title;
  // With a period of 60 s, previous 60 and now 250, the beats at 120, 180 and 240 have passed, so
  // next is 300. A now of exactly 120 gives 180: the result lies strictly after now.
  std::chrono::seconds previous, now, next;  // since any fixed time
};

void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << c.title; }

class TickScheduleTest : public testing::TestWithParam<ScheduleCase> {};

TEST_P(TickScheduleTest, KeepsTheBeatAndSkipsMissedTicks) {
  const ScheduleCase& c = GetParam();
  const TickClock::time_point origin;
  EXPECT_EQ(NextTick(origin + c.previous, origin + c.now, 60s) - origin, c.next);
}

INSTANTIATE_TEST_SUITE_P(Times, TickScheduleTest,
                         testing::Values(ScheduleCase{"FirstWait", 0s, 0s, 60s},
                                         ScheduleCase{"RequestsDoneWithinThePeriod", 60s, 100s,
                                                      120s},
                                         ScheduleCase{"RequestsDoneOnTheNextBeat", 60s, 120s, 180s},
                                         ScheduleCase{"ThreeTicksMissed", 60s, 250s, 300s}),
                         [](const auto& param) { return std::string(param.param.title); });

TEST(SignalTicker, TicksNoSoonerThanEachPeriod) {
  constexpr auto kPeriod = 20ms;
  std::stop_source stop;
  SignalTicker ticker(stop, kPeriod);
  const auto start = TickClock::now();
  for (int tick = 1; tick <= 3; ++tick) {
    ASSERT_TRUE(ticker.WaitForTick());
    // Only a lower bound, counted from the start: the third tick must come at 60 ms or later, and
    // a slow machine cannot fail it.
    EXPECT_GE(TickClock::now() - start, tick * kPeriod) << "tick " << tick;
  }
}

}  // namespace
}  // namespace tolvane::cli
