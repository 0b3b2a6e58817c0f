// tolvane-cli run: a pair of requests every interval until a signal ends the run.
#include <stop_token>

#include "autorun/command_line.h"
#include "autorun/run_pair.h"
#include "autorun/tick.h"
#include "cli/commands.h"
#include "cli/service_client.h"
#include "request/both_families.h"
#include "resources/texts.h"
#include "text/cp932.h"
#include "text/int_conversion.h"
#include "text/strings.h"

namespace tolvane::cli {

namespace {

using request::RequestKind;

// A run's pair on the command line. What the window's status and address boxes would show:
// each request changes them as it changes the boxes, and a request that fails also says why
// on stderr, for the journal. A stop request ends the request in progress and closes the
// pair, as a close does the window's: it sends nothing more, shows no line and no cause.
class CliPairHost final : public autorun::PairHost {
 public:
  CliPairHost(CliContext& context, const tyUserData& data, autorun::PairState& pair)
      : context_(context), data_(data), pair_(pair), client_(context.wait, data.Transport) {}

  request::RequestResult SendPairRequest(RequestKind kind) override {
    const request::RequestResult result = client_.Send(kind, data_.CheckURL, data_.UserName);
    const char* request = kind == RequestKind::Set ? "set" : "get";
    status_ = result.status;
    if (result.address) address_ = *result.address;
    for (const request::FamilyResult& each : result.families) {
      familyStatus_[each.family == AddressFamily::IPv6] = each.result.status;
    }
    if (stop_.stop_requested()) {
      pair_.Close();
    } else if (result.families.empty()) {
      ReportResult(result, context_, request);
    } else {
      for (const request::FamilyResult& each : result.families) {
        const std::string which = request + std::string(": ") + request::FamilyName(each.family);
        ReportResult(each.result, context_, which.c_str());
      }
    }
    return result;
  }

  // Over both families, one line for each: the time, the family, its status and address.
  void ShowLastUpdate(const AnsiString& text) override {
    if (data_.Transport.family != AddressFamily::Both) {
      PrintRunLine(text, nullptr, status_, address_);
      return;
    }
    for (const AddressFamily family : {AddressFamily::IPv4, AddressFamily::IPv6}) {
      PrintRunLine(text, request::FamilyName(family), familyStatus_[family == AddressFamily::IPv6],
                   client_.FamilyAddress(family));
    }
  }

  // Each failed request has said why as it ended.
  void ShowPairOutcome(const request::RequestResult*) override {}

  TDateTime LocalTime() override { return context_.clock(); }

 private:
  void PrintRunLine(const AnsiString& time, const char* family, const AnsiString& status,
                    const AnsiString& address) {
    context_.out << ToUtf8(time) << '\t';
    if (family != nullptr) context_.out << family << '\t';
    context_.out << ToUtf8(OnOneLine(status)) << '\t' << ToUtf8(OnOneLine(address)) << '\n';
  }

  CliContext& context_;
  const tyUserData& data_;
  autorun::PairState& pair_;
  ServiceClient client_;
  const std::stop_token stop_ = context_.wait.StopToken();
  AnsiString status_, address_;
  AnsiString familyStatus_[2];  // IPv4's, IPv6's
};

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
      !TakeTransport(caFile, family, config, data, context))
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
  autorun::PairState pair;
  CliPairHost host(context, data, pair);
  using Next = autorun::PairState::Next;
  Next next = autorun::SendPair(pair, host);
  std::int32_t elapsedMinutes = 0;
  while (next == Next::GoOn && ticker->WaitForTick())
    next = autorun::CountTickAndSend(pair, host, elapsedMinutes, data.Interval);
  return kExitSuccess;
}

}  // namespace tolvane::cli
