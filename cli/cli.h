// tolvane-cli as a library: its commands run on given arguments, output and clock, so that tests
// run what the program runs.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "autorun/clock.h"
#include "cli/output.h"
#include "http/message_wait.h"

namespace tolvane::cli {

enum ExitStatus {
  kExitSuccess = 0,
  kExitFailureStatus = 1,  // the service answered with a failure status
  kExitTransportError = 2,
  kExitNoAddress = 3,  // get: the service answered, but not with an address
  kExitUsage = 64,
};

// The minute timer of a periodic run.
class Ticker {
 public:
  virtual ~Ticker() = default;
  // Waits for the next tick: false when the run is to end instead, as it must once stop is
  // requested on the token of the context's wait.
  virtual bool WaitForTick() = 0;
};

// What tolvane-cli works with besides its arguments.
struct CliContext {
  Output& out;  // UTF-8
  // Whether out is a terminal, which a reply's control bytes could drive: they are then
  // shown escaped. A pipe or a file gets the bytes as they came.
  bool outIsTerminal = false;
  Output& err;  // UTF-8
  TMessageWait& wait;
  // The window program's settings file, unless --config names another; UTF-8, as messages
  // name it.
  std::string settingsFile;
  // Makes the timer of a periodic run, ticking every period, before the run sends anything.
  std::function<std::unique_ptr<Ticker>(std::chrono::milliseconds period)> makeTicker;
  std::function<TDateTime()> clock = Now;
};

// tolvane-cli without its process: args are the UTF-8 arguments after the program name.
// Returns the exit status.
int RunCli(const std::vector<std::string>& args, CliContext& context);

}  // namespace tolvane::cli
