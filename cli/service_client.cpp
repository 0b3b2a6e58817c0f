// Sends one request through TNMHTTP and turns code page 932 text into UTF-8 for the output.
#include "cli/service_client.h"

#include "text/cp932.h"

namespace tolvane::cli {

ServiceClient::ServiceClient(TMessageWait& wait, const TransportSettings& transport)
    : client_(wait) {
  client_.Transport = transport;
  client_.OnSuccess = [this](CmdType cmd) {
    if (cmd == CmdType::Get) httpResult_ = 0;
  };
  client_.OnFailure = [this](CmdType cmd) {
    if (cmd == CmdType::Get) httpResult_ = 1;
  };
}

service::RequestResult ServiceClient::Send(service::RequestKind kind, const AnsiString& checkURL,
                                           const AnsiString& userName) {
  return service::SendRequest(client_, httpResult_, service::kRequestTimeOut, kind, checkURL,
                              userName);
}

std::string ToUtf8(const AnsiString& text) { return rtl::Utf8FromCp932(text).value_or(text); }

}  // namespace tolvane::cli
