// The window's automatic run: the command line's start, the start and stop button, the minute
// timer and each pair of requests.
#include "app/frm_main.h"
#include "autorun/command_line.h"
#include "autorun/run_pair.h"
#include "autorun/run_texts.h"
#include "resources/texts.h"
#include "text/int_conversion.h"

namespace tolvane {

using PairNext = autorun::PairState::Next;

// Like the start button: a bad interval is answered with its message, and nothing runs. A
// parameter that code page 932 cannot hold is refused the same way, as the boxes refuse
// such text: it is not read, and nothing runs; so is a transport setting no request can use.
void TfrmMain::ReadCommandLine() {
  bool badInterval = false;
  const int count = autorun::ReadSwitches(Application.Params(), UserData, badInterval);
  const bool unholdable = !Application.UnholdableParams().empty();
  AutoMode = autorun::IsUnattendedStart(count, UserData) && !badInterval && !unholdable;
  if (badInterval) Application.ShowMessage(texts::kMessageCaption, texts::kBadInterval);
  if (unholdable) Application.ShowMessage(texts::kMessageCaption, texts::kUnholdableParam);
  if (AutoMode && !TransportUsable()) AutoMode = false;
}

void TfrmMain::RunUnattendedSteps() {
  Application.ShowMainForm = false;
  Application.ShowApplicationWindow(false);
  EnableControls(false);
  ShowCaption(autorun::RunningText(UserData.Interval));
}

void TfrmMain::ShowCaption(const AnsiString& text) {
  form_->SetCaption(text);
  Application.SetTitle(text);
  RefreshTrayTip();
}

// A click while a pair of requests waits can only mean stop (the button reads 中止 from
// the start of the first run): a request of the pair ends at once; a held pair is dropped
// once the manual request it waits for ends.
void TfrmMain::cmdRunAutoClick() {
  if (Pair.Waits()) {
    const bool underWay = Pair.phase() == autorun::PairState::Phase::Sending;
    Pair.AskStop();
    if (underWay) StopRequestInProgress();
  } else if (AutoRunning) {
    StopAutoRun();
  } else {
    StartStep();
  }
}

void TfrmMain::StopAutoRun() {
  form_->SetCaption(GetVersionText());
  Application.SetTitle(GetVersionText());
  cmdRunAuto.SetCaption(texts::kRunAutoStart);
  timerAutoRun->SetEnabled(false);
  EnableControls(true);
  Minimized = false;
  AutoMode = false;
  AutoRunning = false;
  PairWarning = false;
  TrayIconData.hIcon = Application.Icon();
  RefreshTrayTip();
}

void TfrmMain::StartStep() {
  if (!TakeRequestInput()) return;
  const auto interval = rtl::TryStrToInt(txtInterval.Text());
  if (!interval) {
    Application.ShowMessage(texts::kMessageCaption, texts::kBadInterval);
    return;
  }
  UserData.Interval = *interval;
  EnableControls(false);
  ShowCaption(autorun::RunningText(UserData.Interval));
  AutoMode = true;
  StartAutoRun();
}

// A start while a manual request waits holds its first pair until that request ends.
void TfrmMain::StartAutoRun() {
  cmdRunAuto.SetCaption(texts::kRunAutoStop);
  if (RequestWaits()) {
    Pair.Hold();
    return;
  }
  RunFirstPair();
}

void TfrmMain::SendWaitingPair() {
  switch (Pair.LetGo()) {
    case PairNext::GoOn:
      RunFirstPair();
      break;
    case PairNext::Stop:
      StopAutoRun();
      break;
    case PairNext::Nothing:
      break;
  }
}

void TfrmMain::RunFirstPair() {
  if (!RunGoesOn(autorun::SendPair(Pair, *this))) return;
  AutoRunning = true;
  AutoMode = true;
  if (!Minimized) {
    Application.Minimize();
    Minimized = true;
  }
  ElapsedMinutes = 0;
  timerAutoRun->SetEnabled(true);
}

// A tick that comes while the pair of the last tick still waits is not counted.
void TfrmMain::timerAutoRunTimer() {
  if (Pair.Waits()) return;
  if (!AutoMode || !AutoRunning) {
    timerAutoRun->SetEnabled(false);
    return;
  }
  RunGoesOn(autorun::CountTickAndSend(Pair, *this, ElapsedMinutes, UserData.Interval));
}

bool TfrmMain::RunGoesOn(autorun::PairState::Next next) {
  if (next == PairNext::Stop) StopAutoRun();
  return next == PairNext::GoOn;
}

request::RequestResult TfrmMain::SendPairRequest(request::RequestKind kind) {
  return RunRequest(kind, UserData.CheckURL, UserData.UserName);
}

void TfrmMain::ShowLastUpdate(const AnsiString& text) { labelLastUpdate.SetCaption(text); }

TDateTime TfrmMain::LocalTime() { return Clock(); }

}  // namespace tolvane
