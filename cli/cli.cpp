#include "cli/cli.h"

#include <cstdint>
#include <optional>
#include <ostream>

#include "platform/rtl/cp932.h"
#include "platform/rtl/nmhttp.h"
#include "resources/texts.h"
#include "service/reply_fields.h"
#include "service/request.h"

namespace tolvane::cli {

namespace {

using service::RequestKind;
using service::RequestOutcome;

struct Invocation {
  RequestKind kind = RequestKind::Set;
  std::string url;
  std::string name;
  bool reply = false;
};

// Parses `set|get --url URL --name NAME [--reply]`; "--opt=value" is accepted too.
std::optional<Invocation> Parse(const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  Invocation call;
  if (args[0] == "set") {
    call.kind = RequestKind::Set;
  } else if (args[0] == "get") {
    call.kind = RequestKind::Get;
  } else {
    return std::nullopt;
  }
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string option = args[i];
    std::optional<std::string> value;
    if (const auto eq = option.find('='); option.starts_with("--") && eq != std::string::npos) {
      value = option.substr(eq + 1);
      option.resize(eq);
    }
    if (option == "--reply" && !value && call.kind == RequestKind::Get) {
      call.reply = true;
      continue;
    }
    if (option != "--url" && option != "--name") return std::nullopt;
    if (!value) {
      if (++i == args.size()) return std::nullopt;
      value = args[i];
    }
    (option == "--url" ? call.url : call.name) = *value;
  }
  return call;
}

// Text from the service in UTF-8; bytes that are not code page 932 are passed on as they came.
std::string ToUtf8(const AnsiString& text) { return rtl::Utf8FromCp932(text).value_or(text); }

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           TMessageWait& wait) {
  const std::optional<Invocation> call = Parse(args);
  if (!call) {
    err << texts::kCliUsage;
    return kExitUsage;
  }
  if (call->url.empty()) {
    err << ToUtf8(texts::kNoCheckURL) << '\n';
    return kExitUsage;
  }
  if (call->name.empty()) {
    err << ToUtf8(texts::kNoUserName) << '\n';
    return kExitUsage;
  }
  const std::optional<AnsiString> url = rtl::Cp932FromUtf8(call->url);
  const std::optional<AnsiString> name = rtl::Cp932FromUtf8(call->name);
  if (!url || !name) {
    err << texts::kCliNotCp932 << (url ? call->name : call->url) << '\n';
    return kExitUsage;
  }

  std::int16_t httpResult = 0;
  TNMHTTP client(wait);
  client.OnSuccess = [&httpResult](CmdType cmd) {
    if (cmd == CmdType::Get) httpResult = 0;
  };
  client.OnFailure = [&httpResult](CmdType cmd) {
    if (cmd == CmdType::Get) httpResult = 1;
  };
  switch (
      service::SendRequest(client, httpResult, service::kRequestTimeOut, call->kind, *url, *name)) {
    case RequestOutcome::Error:
      err << ToUtf8(texts::kNetworkError) << '\n';
      return kExitTransportError;
    case RequestOutcome::Failure:
      err << texts::kCliFailureStatus << client.StatusCode() << '\n';
      return kExitFailureStatus;
    case RequestOutcome::Success:
      break;
  }
  const AnsiString status = service::StatusText(client.Body);
  const bool showAddress = call->kind == RequestKind::Get && !call->reply;
  out << ToUtf8(showAddress ? service::AddressText(status) : status) << '\n';
  return kExitSuccess;
}

}  // namespace tolvane::cli
