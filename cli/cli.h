#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/message_wait.h"

namespace tolvane::cli {

enum ExitStatus {
  kExitSuccess = 0,
  kExitFailureStatus = 1,  // the service answered with a failure status
  kExitTransportError = 2,
  kExitUsage = 64,
};

// tolvane-cli without its process: args are the UTF-8 arguments after the program name;
// out and err receive UTF-8. Returns the exit status.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           TMessageWait& wait);

}  // namespace tolvane::cli
