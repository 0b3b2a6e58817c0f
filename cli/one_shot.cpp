#include <ostream>

#include "cli/commands.h"
#include "cli/service_client.h"
#include "resources/texts.h"

namespace tolvane::cli {

namespace {

using service::RequestKind;

struct Invocation {
  RequestKind kind = RequestKind::Set;
  std::optional<std::string> url;
  std::optional<std::string> name;
  std::optional<std::string> config;
  bool reply = false;
  bool help = false;
};

// Parses `set|get [--url URL] [--name NAME] [--config FILE] [--reply]`.
std::optional<Invocation> Parse(const std::vector<std::string>& args) {
  Invocation call;
  call.kind = args[0] == "set" ? RequestKind::Set : RequestKind::Get;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--reply" && call.kind == RequestKind::Get) {
      call.reply = true;
      continue;
    }
    if (IsHelp(args[i])) {
      call.help = true;
      continue;
    }
    Option option = Option::Absent;
    for (auto [name, value] : {std::pair{"--url", &call.url}, std::pair{"--name", &call.name},
                               std::pair{"--config", &call.config}}) {
      if (option == Option::Absent) option = TakeOption(args, i, name, *value);
    }
    if (option != Option::Taken) return std::nullopt;
  }
  return call;
}

// The reply as it came, on a line of its own: a reply that ends its line gets no second end.
void PrintLine(std::ostream& out, const std::string& text) {
  out << text;
  if (!text.ends_with('\n')) out << '\n';
}

}  // namespace

int RunOneShot(const std::vector<std::string>& args, CliContext& context) {
  const std::optional<Invocation> call = Parse(args);
  if (!call) return BadUsage(context);
  if (call->help) return Help(context);
  tyUserData data;
  if (!ReadSettings(call->config, !call->url || !call->name, data, context)) return kExitUsage;
  if (!TakeGiven(call->url, data.CheckURL, context) ||
      !TakeGiven(call->name, data.UserName, context) ||
      !HasRequestInput(data, call->config, context))
    return kExitUsage;

  ServiceClient client(context.wait);
  const service::RequestResult result = client.Send(call->kind, data.CheckURL, data.UserName);
  if (!result.Succeeded()) return ReportResult(result, context);
  const bool showAddress = call->kind == RequestKind::Get && !call->reply;
  PrintLine(context.out, ToUtf8(showAddress ? result.address.value_or("") : result.status));
  return kExitSuccess;
}

}  // namespace tolvane::cli
