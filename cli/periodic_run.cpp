// tolvane-cli run: a pair of requests every interval until a signal ends the run.
#include <stop_token>

#include "autorun/command_line.h"
#include "autorun/run_texts.h"
#include "autorun/tick.h"
#include "cli/commands.h"
#include "cli/service_client.h"
#include "resources/texts.h"
#include "text/cp932.h"
#include "text/int_conversion.h"
#include "text/strings.h"

namespace tolvane::cli {

namespace {

using service::RequestKind;

// One line of output: control characters of a reply would break it.
AnsiString OnOneLine(const AnsiString& text) {
  AnsiString line = rtl::Trim(text);
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return line;
}

}  // namespace

int RunPeriodic(const std::vector<std::string>& args, CliContext& context) {
  std::optional<std::string> config, url, name, interval, caFile, family;
  std::vector<AnsiString> switches;
  for (std::size_t i = 1; i < args.size(); ++i) {
    Option option = Option::Absent;
    for (auto [flag, value] : {std::pair{"--config", &config}, std::pair{"--url", &url},
                               std::pair{"--name", &name}, std::pair{"--interval", &interval},
                               std::pair{"--ca-file", &caFile}, std::pair{"--family", &family}}) {
      if (option == Option::Absent) option = TakeOption(args, i, flag, *value);
    }
    if (option == Option::MissingValue) return BadUsage(context, OptionComplaint(args[i], true));
    if (option == Option::Taken) continue;
    if (IsHelp(args[i])) return Help(context);
    if (args[i].starts_with("-")) return BadUsage(context, OptionComplaint(args[i], false));
    const std::optional<AnsiString> param = rtl::Cp932FromUtf8(args[i]);
    if (!param) {
      Complain(context) << texts::kCliNotCp932 << args[i] << '\n';
      return kExitUsage;
    }
    switches.push_back(*param);
  }

  // The same values as an automatic run of the window: the settings, then the switches,
  // then the options.
  tyUserData data;
  if (!ReadSettings(config, true, data, context)) return kExitUsage;
  bool badInterval = false;
  autorun::ReadSwitches(switches, data, badInterval);
  if (!TakeGiven(url, data.CheckURL, context) || !TakeGiven(name, data.UserName, context) ||
      !TakeTransport(caFile, family, data, context))
    return kExitUsage;
  if (interval) {
    const std::optional<std::int32_t> minutes = rtl::TryStrToInt(*interval);
    if (minutes) data.Interval = *minutes;
    badInterval = badInterval || !minutes;
  }
  if (!HasRequestInput(data, config, context)) return kExitUsage;
  if (badInterval) {
    Complain(context) << texts::kCliBadInterval << '\n';
    return kExitUsage;
  }

  const std::unique_ptr<Ticker> ticker =
      context.makeTicker(std::chrono::milliseconds(autorun::kTickMilliseconds));
  ServiceClient client(context.wait, data.Transport);
  // A stop request ends the request in progress; a pair cut short sends nothing more, shows
  // no line and no cause, and the run ends at the ticker.
  const std::stop_token stop = context.wait.StopToken();
  // What the window's status and address boxes would show: each request changes them as it
  // changes the boxes, and a request that fails also says why on stderr, for the journal.
  AnsiString status, address;
  const auto send = [&](RequestKind kind) {
    const service::RequestResult result = client.Send(kind, data.CheckURL, data.UserName);
    status = result.status;
    if (result.address) address = *result.address;
    if (!result.Succeeded() && !stop.stop_requested())
      ReportResult(result, context, kind == RequestKind::Set ? "set" : "get");
  };
  const auto sendPair = [&] {
    send(RequestKind::Set);
    if (stop.stop_requested()) return;
    send(RequestKind::Get);
    if (stop.stop_requested()) return;
    context.out << ToUtf8(autorun::LastUpdateText(context.clock())) << '\t'
                << ToUtf8(OnOneLine(status)) << '\t' << ToUtf8(OnOneLine(address)) << '\n';
  };
  sendPair();
  std::int32_t elapsedMinutes = 0;
  while (ticker->WaitForTick()) {
    if (!autorun::CountTick(elapsedMinutes, data.Interval)) continue;
    sendPair();
    elapsedMinutes = 0;
  }
  return kExitSuccess;
}

}  // namespace tolvane::cli
