// tolvane-cli's entry on Linux: the standard descriptors, the settings file beside the
// program, and the run's stop.
#include <unistd.h>

#include <filesystem>
#include <stop_token>

#include "cli/cli.h"
#include "cli/file_output.h"
#include "cli/signal_ticker.h"
#include "http/blocking_wait.h"
#include "ini/settings_location.h"

int main(int argc, char** argv) {
  tolvane::cli::FileOutput out(STDOUT_FILENO);
  tolvane::cli::FileOutput err(STDERR_FILENO);
  // Requested by the signals that end a run; its requests wait on it too.
  std::stop_source stop;
  tolvane::TBlockingWait wait(stop.get_token());
  // The window program's settings file: both programs lie in one folder and share it.
  const auto window = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tolvane";
  const tolvane::rtl::SettingsChoice settings = tolvane::rtl::ChooseSettingsFile(
      tolvane::rtl::SettingsFileBeside(window), tolvane::rtl::ThisProcess());
  tolvane::cli::CliContext context{.out = out,
                                   .outIsTerminal = ::isatty(STDOUT_FILENO) == 1,
                                   .err = err,
                                   .wait = wait,
                                   .settingsFile = tolvane::rtl::SettingsFileToRead(settings),
                                   .makeTicker = [&stop](std::chrono::milliseconds period) {
                                     return std::make_unique<tolvane::cli::SignalTicker>(stop,
                                                                                         period);
                                   }};
  return tolvane::cli::RunCli({argv + 1, argv + argc}, context);
}
