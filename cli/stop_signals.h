// The signals or console events that end tolvane-cli's run cleanly instead of killing it.
#pragma once

#include <memory>
#include <stop_token>

namespace tolvane::cli {

// While it exists, the signals that ask a program to end (SIGINT and SIGTERM; on Windows,
// the console's control events) request stop of a source instead of ending the process, so
// that the run ends cleanly, even in the middle of a request. Make it before any thread
// starts: threads started later inherit how the signals are taken.
class StopSignals {
 public:
  explicit StopSignals(std::stop_source stop);
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct Watch;  // per system
  std::unique_ptr<Watch> watch_;
};

}  // namespace tolvane::cli
