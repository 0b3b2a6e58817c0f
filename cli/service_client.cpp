#include "cli/service_client.h"

#include "platform/rtl/cp932.h"
#include "resources/texts.h"
#include "service/reply_fields.h"

namespace tolvane::cli {

using service::RequestKind;
using service::RequestOutcome;

ServiceClient::ServiceClient(TMessageWait& wait) : client_(wait) {
  client_.OnSuccess = [this](CmdType cmd) {
    if (cmd == CmdType::Get) httpResult_ = 0;
  };
  client_.OnFailure = [this](CmdType cmd) {
    if (cmd == CmdType::Get) httpResult_ = 1;
  };
}

RequestOutcome ServiceClient::Send(RequestKind kind, const AnsiString& checkURL,
                                   const AnsiString& userName, ShownTexts& shown) {
  const RequestOutcome outcome = service::SendRequest(
      client_, httpResult_, service::kRequestTimeOut, kind, checkURL, userName, &errorCause_);
  switch (outcome) {
    case RequestOutcome::Error:
      shown.status = texts::kNetworkError;
      break;
    case RequestOutcome::Failure:
      break;
    case RequestOutcome::Success:
      shown.status = service::StatusText(client_.Body);
      if (kind == RequestKind::Get) shown.address = service::AddressText(shown.status);
      break;
  }
  return outcome;
}

std::string ToUtf8(const AnsiString& text) { return rtl::Utf8FromCp932(text).value_or(text); }

}  // namespace tolvane::cli
