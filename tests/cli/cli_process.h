// tolvane-cli started as a process of its own, its output going to files of a scratch folder.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace tolvane::cli {

class CliProcess {
 public:
  // Starts the program with args; stdout goes to folder/out, stderr to folder/err.
  CliProcess(const test::ScratchDir& folder, const std::vector<std::string>& args);
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;
  ~CliProcess();  // kills a process still running and reaps it

  pid_t Pid() const { return pid_; }
  void Signal(int signal) const;

  // The wait status once the process has ended within bound; nothing when it has not.
  std::optional<int> WaitForEnd(std::chrono::milliseconds bound);

 private:
  pid_t pid_ = 0;
  int pidHandle_ = -1;
};

}  // namespace tolvane::cli
