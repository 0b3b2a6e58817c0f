// tolvane-cli set and get: one request, its outcome on the output and as the exit status.
#include <algorithm>

#include "cli/commands.h"
#include "cli/service_client.h"
#include "request/both_families.h"
#include "resources/texts.h"

namespace tolvane::cli {

namespace {

using request::RequestKind;

struct Invocation {
  RequestKind kind = RequestKind::Set;
  std::optional<std::string> url;
  std::optional<std::string> name;
  std::optional<std::string> config;
  std::optional<std::string> caFile;
  std::optional<std::string> family;
  bool reply = false;
  bool help = false;
};

// Parses `set|get [--url URL] [--name NAME] [--config FILE] [--ca-file FILE] [--family F]
// [--reply]`; on a word it does not take, complaint says which.
std::optional<Invocation> Parse(const std::vector<std::string>& args, std::string& complaint) {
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
    for (auto [name, value] :
         {std::pair{"--url", &call.url}, std::pair{"--name", &call.name},
          std::pair{"--config", &call.config}, std::pair{"--ca-file", &call.caFile},
          std::pair{"--family", &call.family}}) {
      if (option == Option::Absent) option = TakeOption(args, i, name, *value);
    }
    if (option != Option::Taken) {
      complaint = OptionComplaint(args[i], option == Option::MissingValue);
      return std::nullopt;
    }
  }
  return call;
}

// The reply as it came, on a line of its own: a reply that ends its line gets no second end.
void PrintLine(Output& out, const std::string& text) {
  out << text;
  if (!text.ends_with('\n')) out << '\n';
}

// Prints what one request came to and returns its exit status. With a family (a request over
// both), the line starts with it and holds, on one line, the reply or the address, or for a
// failure the window's status text; stderr names the family too.
int ShowResult(const Invocation& call, const request::RequestResult& result, const char* family,
               CliContext& context) {
  const auto shown = [&context](const AnsiString& text) {
    const std::string utf8 = ToUtf8(text);
    return context.outIsTerminal ? EscapeControls(utf8) : utf8;
  };
  const auto print = [&](const AnsiString& text) {
    if (family == nullptr) {
      PrintLine(context.out, shown(text));
    } else {
      context.out << family << '\t' << shown(OnOneLine(text)) << '\n';
    }
  };
  const bool showAddress = call.kind == RequestKind::Get && !call.reply;
  if (!result.Succeeded()) {
    if (family != nullptr) print(result.status);
    return ReportResult(result, context, family);
  }
  // A script must never take an empty line for an address: a reply without one is said.
  if (showAddress && result.address.value_or("").empty()) {
    if (family != nullptr) print(result.status);
    Output& line = Complain(context);
    if (family != nullptr) line << family << ": ";
    line << texts::kCliNoAddress << '"' << EscapeControls(ToUtf8(result.status), false) << "\"\n";
    return kExitNoAddress;
  }
  print(showAddress ? *result.address : result.status);
  return kExitSuccess;
}

}  // namespace

int RunOneShot(const std::vector<std::string>& args, CliContext& context) {
  std::string complaint;
  const std::optional<Invocation> call = Parse(args, complaint);
  if (!call) return BadUsage(context, complaint);
  if (call->help) return Help(context);
  tyUserData data;
  if (!ReadSettings(call->config, !call->url || !call->name, data, context)) return kExitUsage;
  if (!TakeGiven(call->url, data.CheckURL, context) ||
      !TakeGiven(call->name, data.UserName, context) ||
      !TakeTransport(call->caFile, call->family, call->config, data, context) ||
      !HasRequestInput(data, call->config, context))
    return kExitUsage;

  ServiceClient client(context.wait, data.Transport);
  const request::RequestResult result = client.Send(call->kind, data.CheckURL, data.UserName);
  if (result.families.empty()) return ShowResult(*call, result, nullptr, context);
  int worst = kExitSuccess;
  for (const request::FamilyResult& each : result.families) {
    worst =
        std::max(worst, ShowResult(*call, each.result, request::FamilyName(each.family), context));
  }
  return worst;
}

}  // namespace tolvane::cli
