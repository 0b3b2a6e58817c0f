// A stop request runs a stop callback on the requesting thread; a thread that removes the
// callback meanwhile waits until it has run. That wait must end: a run's ticker and every
// request's wait remove their callbacks this way when a console event or a signal stops them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <stop_token>
#include <thread>

namespace tolvane {
namespace {

using namespace std::chrono_literals;

// Enough rounds that a lost wake-up in that wait shows (it hung within a few hundred).
constexpr int kRounds = 3000;
constexpr auto kBound = 60s;

// Long enough that the removal usually finds the callback still running.
void BriefWork() {
  std::atomic<int> count{0};
  while (count.fetch_add(1, std::memory_order_relaxed) < 1000) {
  }
}

void RemoveWhileARequestRunsIt() {
  std::stop_source stop;
  std::atomic<bool> running{false};
  auto work = [&running] {
    running = true;
    BriefWork();
  };
  std::optional<std::stop_callback<decltype(work)>> callback;
  callback.emplace(stop.get_token(), work);
  std::thread requester([&stop] { stop.request_stop(); });
  while (!running) std::this_thread::yield();
  callback.reset();
  requester.join();
}

TEST(StopCallback, RemovalWhileAStopRequestRunsItEnds) {
  std::promise<void> done;
  std::future<void> rounds = done.get_future();
  // Left behind if it hangs, so that the bound can fail the test.
  std::thread([done = std::move(done)]() mutable {
    for (int i = 0; i < kRounds; ++i) RemoveWhileARequestRunsIt();
    done.set_value();
  }).detach();
  EXPECT_EQ(rounds.wait_for(kBound), std::future_status::ready)
      << "removing a stop callback that another thread is running never returned";
}

}  // namespace
}  // namespace tolvane
