// The window's manual requests, set and get, and what the window shows of them.
#include <optional>

#include "app/frm_main.h"
#include "request/request.h"
#include "resources/texts.h"
#include "settings/transport_check.h"

namespace tolvane {

using request::RequestKind;

// The window only shows what the request came to. While it waits, the status box says so:
// the text of an earlier request would read as this one's. A request that the window itself
// ended (中止, a close) came to nothing, and says that instead of a network error.
request::RequestResult TfrmMain::RunRequest(RequestKind kind, const AnsiString& CheckURL,
                                            const AnsiString& UserName) {
  const bool sending = !RequestWaits();
  if (sending) txtStatus.SetText(texts::kWaitingForReply);
  const std::stop_token stop = Application.MessageWait().StopToken();
  request::RequestResult result = Requests.Send(kind, CheckURL, UserName, RequestTimeOut);
  if (sending && stop.stop_requested()) result = request::StoppedResult();
  txtStatus.SetText(result.status);
  if (result.address) txtIPAddress.SetText(*result.address);
  return result;
}

bool TfrmMain::SetIPAddress(const AnsiString& CheckURL, const AnsiString& UserName) {
  return RunRequest(RequestKind::Set, CheckURL, UserName).Succeeded();
}

bool TfrmMain::GetIPAddress(const AnsiString& CheckURL, const AnsiString& UserName) {
  return RunRequest(RequestKind::Get, CheckURL, UserName).Succeeded();
}

bool TfrmMain::TakeRequestInput() {
  UserData.CheckURL = comboCheckURL.Text();
  UserData.UserName = comboUserName.Text();
  if (UserData.CheckURL.empty()) {
    Application.ShowMessage(texts::kMessageCaption, texts::kNoCheckURL);
    return false;
  }
  if (UserData.UserName.empty()) {
    Application.ShowMessage(texts::kMessageCaption, texts::kNoUserName);
    return false;
  }
  return TransportUsable();
}

// A setting that no request can use is the user's to mend: it is named, and nothing is sent,
// rather than every request ending in a network or certificate NG text.
bool TfrmMain::TransportUsable() {
  const std::optional<settings::SettingFault> fault = settings::TransportFault(UserData.Transport);
  if (fault) {
    Application.ShowMessage(texts::kMessageCaption, AnsiString(texts::kBadSettingPrefix) +
                                                        fault->key + texts::kBadSettingSuffix);
  }
  return !fault;
}

// One request at a time. While a request waits, the window's handlers still run; every
// handler asks RequestWaits (or, for a run's pair, Pair) and does what is decided
// here:
// - 手動Set or 手動Get: nothing; the waiting request keeps its outcome and its display.
// - 開始: the run starts, but its first pair waits for the request in progress and is sent
//   when that ends (SendWaitingPair), from the handler that started it.
// - 中止 while a run's pair is under way: its request ends at once, and the run with it.
//   While a pair is held, the manual request runs on, and the pair is then not sent.
// - a tick while a run's pair waits: not counted.
// - a close: the request in progress ends at once, and nothing is sent after it.
// Nested requests are never made: a nested wait would have to end before the one it
// interrupted could.
bool TfrmMain::RequestWaits() const { return NMHTTP1.Busy(); }

void TfrmMain::cmdManualSetClick() {
  if (RequestWaits()) return;
  if (TakeRequestInput()) SetIPAddress(UserData.CheckURL, UserData.UserName);
  SendWaitingPair();
}

void TfrmMain::cmdManualGetClick() {
  if (RequestWaits()) return;
  if (TakeRequestInput()) GetIPAddress(UserData.CheckURL, UserData.UserName);
  SendWaitingPair();
}

}  // namespace tolvane
