// The window's notification-area icon: its tip, its warning after a failed pair, its clicks.
#include <cstring>

#include "app/frm_main.h"
#include "app/tray_tip.h"
#include "request/both_families.h"

namespace tolvane {

namespace {

constexpr std::uint32_t kNotifyIconDataSize = 88;
constexpr std::uint32_t kTrayIconId = 1;

}  // namespace

void TfrmMain::AddTrayIcon() {
  TrayIconData.cbSize = kNotifyIconDataSize;
  TrayIconData.hWnd = form_.get();
  TrayIconData.uID = kTrayIconId;
  TrayIconData.uFlags = kNifMessage | kNifIcon | kNifTip;
  TrayIconData.uCallbackMessage = WM_TRAYNOTIFY;
  TrayIconData.hIcon = Application.Icon();
  CopyTitleToTip();
  Application.ShellNotifyIcon(NotifyIconMessage::Add, TrayIconData);
}

// While the icon warns, its tip keeps the failed request's text.
void TfrmMain::RefreshTrayTip() {
  if (!PairWarning) CopyTitleToTip();
  Application.ShellNotifyIcon(NotifyIconMessage::Modify, TrayIconData);
}

void TfrmMain::ShowPairOutcome(const request::RequestResult* failed) {
  if (failed == nullptr) {
    ClearPairWarning();
    return;
  }
  PairWarning = true;
  TrayIconData.hIcon = Application.WarningIcon();
  const AnsiString tip = TrayTipText(request::FailureText(*failed));
  std::memcpy(TrayIconData.szTip, tip.data(), tip.size());
  TrayIconData.szTip[tip.size()] = '\0';
  Application.ShellNotifyIcon(NotifyIconMessage::Modify, TrayIconData);
}

void TfrmMain::ClearPairWarning() {
  if (!PairWarning) return;
  PairWarning = false;
  TrayIconData.hIcon = Application.Icon();
  RefreshTrayTip();
}

void TfrmMain::CopyTitleToTip() {
  const AnsiString tip = TrayTipText(Application.Title());
  std::memcpy(TrayIconData.szTip, tip.data(), tip.size());
  TrayIconData.szTip[tip.size()] = '\0';
}

void TfrmMain::WMTrayNotify(std::intptr_t lParam) {
  if (lParam == kWmLButtonDblClk) ComeForward();
}

// A window called forward while a run's first pair waits is not then minimised by the run:
// the user asked to see it.
void TfrmMain::ComeForward() {
  if (AutoMode) Minimized = true;
  Application.Restore();
  form_->BringToFront();
  Application.SetForegroundWindow();
}

void TfrmMain::HookMinimizeAndRestore() {
  Application.OnMinimize = [this] { AppMinimize(); };
  Application.OnRestore = [this] { AppRestore(); };
}

// Once minimised, only the notification-area icon is left of the program.
void TfrmMain::AppMinimize() {
  Application.ShowMainForm = false;
  Application.ShowApplicationWindow(false);
}

void TfrmMain::AppRestore() { form_->BringToFront(); }

}  // namespace tolvane
