#include <filesystem>
#include <iostream>
#include <stop_token>

#include "cli/cli.h"
#include "cli/signal_ticker.h"
#include "platform/rtl/blocking_wait.h"

int main(int argc, char** argv) {
  // Requested by the signals that end a run; its requests wait on it too.
  std::stop_source stop;
  tolvane::TBlockingWait wait(stop.get_token());
  // The window program's settings file: both programs lie in one folder and share it.
  const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  tolvane::cli::CliContext context{
      .out = std::cout,
      .err = std::cerr,
      .wait = wait,
      .settingsFile = (folder / "tolvane.ini").string(),
      .makeTicker = [&stop] { return std::make_unique<tolvane::cli::SignalTicker>(stop); }};
  return tolvane::cli::RunCli({argv + 1, argv + argc}, context);
}
