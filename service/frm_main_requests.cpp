/*
 * Carries out the window's set and get requests and shows what came of them. A click handler has
 * TakeRequestInput copy the boxes into UserData, then goes through SetIPAddress or GetIPAddress to
 * RunRequest, which calls SendRequest. While that call runs, the client's success and failure
 * events store their result in HttpResult, from which SendRequest derives its outcome.
 */
#include "app/frm_main.h"
#include "resources/texts.h"
#include "service/reply_fields.h"
#include "service/request.h"

namespace tolvane {

using service::RequestKind;
using service::RequestOutcome;

bool TfrmMain::RunRequest(RequestKind kind, const AnsiString& CheckURL,
                          const AnsiString& UserName) {
  switch (service::SendRequest(NMHTTP1, HttpResult, RequestTimeOut, kind, CheckURL, UserName)) {
    case RequestOutcome::Error:
      txtStatus.SetText(texts::kNetworkError);
      return false;
    // The status box is left as it is here; only an error or a success writes to it.
    case RequestOutcome::Failure:
      return false;
    case RequestOutcome::Success:
      txtStatus.SetText(service::StatusText(NMHTTP1.Body));
      return true;
  }
  return false;
}

bool TfrmMain::SetIPAddress(const AnsiString& CheckURL, const AnsiString& UserName) {
  return RunRequest(RequestKind::Set, CheckURL, UserName);
}

bool TfrmMain::GetIPAddress(const AnsiString& CheckURL, const AnsiString& UserName) {
  if (!RunRequest(RequestKind::Get, CheckURL, UserName)) return false;
  // The address is read back from the box, so it is cut where the box's text ends.
  txtIPAddress.SetText(service::AddressText(txtStatus.Text()));
  return true;
}

// UserData takes over both boxes even when the input is then refused. The first empty one ends the
// check, so one message is shown at most.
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
  return true;
}

void TfrmMain::cmdManualSetClick() {
  if (TakeRequestInput()) SetIPAddress(UserData.CheckURL, UserData.UserName);
}

void TfrmMain::cmdManualGetClick() {
  if (TakeRequestInput()) GetIPAddress(UserData.CheckURL, UserData.UserName);
}

void TfrmMain::NMHTTP1Success(CmdType Cmd) {
  if (Cmd == CmdType::Get) HttpResult = 0;
}

void TfrmMain::NMHTTP1Failure(CmdType Cmd) {
  // SendRequest takes any value but 0 as a failure.
  if (Cmd == CmdType::Get) HttpResult = 1;
}

}  // namespace tolvane
