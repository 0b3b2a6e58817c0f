// SIGINT and SIGTERM taken by a thread of their own, which requests the run's stop.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

#include "cli/stop_signals.h"

namespace tolvane::cli {

// The two signals are held back in every thread, and one thread of its own takes them as
// they come: a signal handler could do nothing safe with a stop source.
struct StopSignals::Watch {
  sigset_t signals;
  sigset_t previousMask;
  std::atomic<bool> ending = false;
  std::thread thread;
};

StopSignals::StopSignals(std::stop_source stop) : watch_(std::make_unique<Watch>()) {
  Watch& watch = *watch_;
  sigemptyset(&watch.signals);
  sigaddset(&watch.signals, SIGINT);
  sigaddset(&watch.signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &watch.signals, &watch.previousMask);
  watch.thread = std::thread([&watch, stop]() mutable {
    int signal = 0;
    sigwait(&watch.signals, &signal);
    if (!watch.ending) stop.request_stop();
  });
}

StopSignals::~StopSignals() {
  // Wakes the watch with a signal of its own, unless one has ended it already.
  watch_->ending = true;
  pthread_kill(watch_->thread.native_handle(), SIGTERM);
  watch_->thread.join();
  pthread_sigmask(SIG_SETMASK, &watch_->previousMask, nullptr);
}

}  // namespace tolvane::cli
