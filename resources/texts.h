// Every text the program shows of its own; the libraries' messages are their *_texts.h.
#pragma once

// The program's own texts, in code page 932: captions, hints and messages. They are
// written in UTF-8 in texts.cpp, and the build compiles a copy of it whose literals are code
// page 932 bytes, so the source stays readable and the bytes are the ones the program shows.
namespace tolvane::texts {

extern const char kApplicationTitle[];
extern const char kHelpFile[];
extern const char kMessageCaption[];
extern const char kFontName[];

// Window controls: captions and hints.
extern const char kCheckURLLabel[];
extern const char kUserNameLabel[];
extern const char kAdd[];
extern const char kDelete[];
extern const char kAddCheckURLHint[];
extern const char kDeleteCheckURLHint[];
extern const char kUserNameHint[];
extern const char kAddUserNameHint[];
extern const char kDeleteUserNameHint[];
extern const char kManualSet[];
extern const char kManualSetHint[];
extern const char kManualGet[];
extern const char kManualGetHint[];
extern const char kIPAddressLabel[];
extern const char kIPAddressHint[];
extern const char kStatusLabel[];
extern const char kStatusHint[];
extern const char kEnd[];
extern const char kEndHint[];
extern const char kRunAutoGroup[];
extern const char kIntervalLabel[];
extern const char kIntervalDefault[];
extern const char kIntervalHint[];
extern const char kMinutesLabel[];
extern const char kRunAutoStart[];
extern const char kRunAutoStop[];
extern const char kRunAutoHint[];
extern const char kLastUpdateNever[];
extern const char kLastUpdateHint[];
extern const char kHelpMenu[];
extern const char kHelpTopicsMenu[];

// Version caption.
extern const char kVersionWord[];

// Automatic running: "間隔 N分で実行中．．．" and "最終更新 yyyy年mm月dd日 hh時nn分ss秒".
extern const char kRunningPrefix[];
extern const char kRunningSuffix[];
extern const char kLastUpdatePrefix[];
extern const char kYear[];
extern const char kMonth[];
extern const char kDay[];
extern const char kHour[];
extern const char kMinute[];
extern const char kSecond[];

// Messages.
extern const char kNoCheckURL[];
extern const char kNoUserName[];
extern const char kNetworkError[];
// The server's certificate did not verify (or what it is checked against could not be read).
extern const char kCertificateError[];
// Why the certificate did not verify, after that NG text and kFailureReasonLead:
// "NG:サーバーの証明書を確認できません: 有効期限が切れています".
extern const char kCertificateExpired[];
extern const char kCertificateNotYetValid[];
extern const char kCertificateSelfSigned[];
extern const char kCertificateIssuerUntrusted[];
extern const char kCertificateWrongHost[];
extern const char kCertificateNotForServers[];
extern const char kCertificateBadSignature[];
// "NG:サーバーがエラーを返しました(HTTP 404)": the service answered with a failure status.
extern const char kFailureStatusPrefix[];
extern const char kFailureStatusSuffix[];
// Between that status and the service's reason: "...(HTTP 403): wrong secret; ...", and
// between the certificate NG text and its fault.
extern const char kFailureReasonLead[];
extern const char kAlreadyRegistered[];
extern const char kBadInterval[];
// "設定ファイルの CAFile の値が異常です": a setting of the file that no request can use.
extern const char kBadSettingPrefix[];
extern const char kBadSettingSuffix[];
// A command-line parameter holds a character that code page 932 cannot hold.
extern const char kUnholdableParam[];
extern const char kNotRegistered[];
// The status box while a request waits for its reply, and after the user ended one.
extern const char kWaitingForReply[];
extern const char kRequestStopped[];
// With both address families, the status and address boxes show each family's text after
// its name: "IPv4: 203.0.113.7 | IPv6: 2001:db8::7".
extern const char kIPv4[];
extern const char kIPv6[];
extern const char kFamilyLabelEnd[];
extern const char kFamilySeparator[];
// A second start for the same settings file, given values of its own.
extern const char kAlreadyRunning[];
// Follows the reason why a close could not save.
extern const char kLeaveWithoutSaving[];

// Command line of tolvane-cli (ASCII).
extern const char kCliUsage[];
extern const char kCliPrefix[];
extern const char kCliFailureStatus[];
extern const char kCliNotCp932[];
extern const char kCliNoCheckURL[];
extern const char kCliNoUserName[];
extern const char kCliBadInterval[];
extern const char kCliCannotReadConfig[];
extern const char kCliNoCommand[];
extern const char kCliUnknownCommand[];
extern const char kCliUnknownOption[];
extern const char kCliNeedsValue[];
extern const char kCliBadFamily[];
// "the setting CAFile= in FILE: CAUSE" and "the option --ca-file: CAUSE".
extern const char kCliBadSetting[];
extern const char kCliBadSettingIn[];
extern const char kCliBadOption[];
extern const char kCliNoAddress[];

}  // namespace tolvane::texts
