// An orderly end on SIGTERM, SIGINT and SIGHUP for the Qt window, through its event loop.
#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace tolvane::qt {

// SIGTERM, SIGINT and SIGHUP reach the event loop as a call of ended, not as the end of the
// process: a signal handler may only write a byte to a pipe, which the loop then reads.
// One per process; the signals' own handling comes back when it goes.
class QtEndSignals {
 public:
  explicit QtEndSignals(std::function<void()> ended);
  ~QtEndSignals();
  QtEndSignals(const QtEndSignals&) = delete;
  QtEndSignals& operator=(const QtEndSignals&) = delete;

 private:
  std::function<void()> ended_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tolvane::qt
