#include "cli/cli.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "cli/commands.h"
#include "cli/service_client.h"
#include "platform/rtl/ini_file_io.h"
#include "resources/texts.h"

namespace tolvane::cli {
namespace {

// A file named in UTF-8, for the standard library: its bytes where file names are bytes, its
// characters on Windows, whatever the system's code page.
std::filesystem::path FileSystemPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

int BadUsage(CliContext& context) {
  context.err << texts::kCliUsage;
  return kExitUsage;
}

int Help(CliContext& context) {
  context.out << texts::kCliUsage;
  return kExitSuccess;
}

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

std::ostream& Complain(CliContext& context) { return context.err << texts::kCliPrefix; }

bool LoadSettingsFile(TIniFile& file, const std::string& name, CliContext& context) {
  try {
    file.Load();
    return true;
  } catch (const EIniFileException&) {
    std::error_code error;
    const std::filesystem::path path = FileSystemPath(name);
    const char* why = !std::filesystem::is_regular_file(path, error) ? texts::kCliNotAFile
                      : std::filesystem::file_size(path, error) > rtl::kLargestIniFile
                          ? texts::kCliFileTooLarge
                          : texts::kCliFileUnreadable;
    Complain(context) << texts::kCliCannotReadConfig << name << ": " << why << '\n';
    return false;
  }
}

Option TakeOption(const std::vector<std::string>& args, std::size_t& i, const char* name,
                  std::optional<std::string>& value) {
  const std::string& arg = args[i];
  const std::string prefix = std::string(name) + "=";
  if (arg.starts_with(prefix)) {
    value = arg.substr(prefix.size());
    return Option::Taken;
  }
  if (arg != name) return Option::Absent;
  if (i + 1 == args.size()) return Option::MissingValue;
  value = args[++i];
  return Option::Taken;
}

std::optional<std::string> SettingsFileOf(const std::optional<std::string>& config,
                                          CliContext& context) {
  if (!config) return context.settingsFile;
  // A file named on purpose must be there: its absence would silently mean other values.
  std::error_code error;
  if (std::filesystem::is_directory(FileSystemPath(*config), error))
    errno = EISDIR;
  else if (std::ifstream(FileSystemPath(*config)))
    return config;
  Complain(context) << texts::kCliCannotReadConfig << *config << ": " << std::strerror(errno)
                    << '\n';
  return std::nullopt;
}

int RunCli(const std::vector<std::string>& args, CliContext& context) {
  const std::string command = args.empty() ? "" : args[0];
  if (command == "set" || command == "get") return RunOneShot(args, context);
  if (command == "run") return RunPeriodic(args, context);
  if (IsHelp(command)) return Help(context);
  if (command == "--version") {
    context.out << "tolvane-cli " << TOLVANE_VERSION << '\n';
    return kExitSuccess;
  }
  return BadUsage(context);
}

}  // namespace tolvane::cli
