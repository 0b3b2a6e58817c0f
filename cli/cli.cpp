#include "cli/cli.h"

#include <ostream>

#include "cli/commands.h"
#include "cli/service_client.h"
#include "resources/texts.h"

namespace tolvane::cli {

int BadUsage(CliContext& context) {
  context.err << texts::kCliUsage;
  return kExitUsage;
}

bool LoadSettingsFile(TIniFile& file, CliContext& context) {
  try {
    file.Load();
    return true;
  } catch (const EIniFileException& e) {
    context.err << ToUtf8(e.Message()) << '\n';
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

int RunCli(const std::vector<std::string>& args, CliContext& context) {
  if (!args.empty() && (args[0] == "set" || args[0] == "get")) return RunOneShot(args, context);
  if (!args.empty() && args[0] == "run") return RunPeriodic(args, context);
  return BadUsage(context);
}

}  // namespace tolvane::cli
