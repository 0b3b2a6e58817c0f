// UTF-8 here; the build compiles a copy with every literal in code page 932 bytes.
#include "resources/texts.h"

namespace tolvane::texts {

// Holds the program's own texts as constant arrays; nothing here runs. Some are whole captions or
// messages, others are pieces to be joined with numbers, names or reasons, so the blanks and
// punctuation at their ends matter. Including texts.h first gives the arrays external linkage: a
// const array at namespace scope with no extern declaration before it would belong to this file
// alone.
const char kApplicationTitle[] = "Tolvane";
const char kHelpFile[] = "Tolvane.HLP";
const char kMessageCaption[] = "Tolvane";
// ＭＳ and Ｐ are full width and the blank is half width, as Windows spells this font's name. In code
// page 932 it takes 15 bytes: seven characters of two and one blank.
const char kFontName[] = "ＭＳ Ｐゴシック";

const char kCheckURLLabel[] = "CheckURL";
const char kUserNameLabel[] = "ユーザー名";
const char kAdd[] = "追加";
const char kDelete[] = "削除";
const char kAddCheckURLHint[] = "CheckURLをデータに追加します";
const char kDeleteCheckURLHint[] = "CheckURLをデータから削除します";
const char kUserNameHint[] = "ユーザー名を指定します";
const char kAddUserNameHint[] = "ユーザー名をデータに追加します";
const char kDeleteUserNameHint[] = "ユーザー名をデータから削除します";
const char kManualSet[] = "手動Set";
const char kManualSetHint[] = "設定された条件で IPアドレスの登録を行います";
const char kManualGet[] = "手動Get";
const char kManualGetHint[] = "設定された条件で IPアドレスの取得を行います";
const char kIPAddressLabel[] = "IP Address";
// The second byte of 表 in code page 932 is 0x5C, the value of a backslash, so code that goes
// through this text byte by byte has to step over whole characters.
const char kIPAddressHint[] = "取得した IPアドレスの表示を行います";
const char kStatusLabel[] = "Status";
const char kStatusHint[] = "CGIの実行結果が表示されます";
const char kEnd[] = "終了";
const char kEndHint[] = "プログラムを終了します";
const char kRunAutoGroup[] = "自動処理";
const char kIntervalLabel[] = "間隔";
// Digits in a text, not a number; the unit is minutes, so this is one hour.
const char kIntervalDefault[] = "60";
const char kIntervalHint[] = "自動的に登録する間隔を指定します";
const char kMinutesLabel[] = "分";
const char kRunAutoStart[] = "開始";
const char kRunAutoStop[] = "中止";
const char kRunAutoHint[] = "自動実行を開始します";
// The same characters as the kLastUpdatePrefix to kSecond pieces joined around 0000 and five times
// 00, so a change to one of those pieces is needed here too.
const char kLastUpdateNever[] = "最終更新 0000年00月00日 00時00分00秒";
const char kLastUpdateHint[] = "自動処理時の最終更新時刻を表示します";
const char kHelpMenu[] = "ヘルプ(&H)";
const char kHelpTopicsMenu[] = "トピックの検索(&H)";

const char kVersionWord[] = " Version ";

const char kRunningPrefix[] = "間隔 ";
const char kRunningSuffix[] = "分で実行中．．．";
const char kLastUpdatePrefix[] = "最終更新 ";
const char kYear[] = "年";
const char kMonth[] = "月";
// The blank after 日 separates the date from the time, so the hour follows without another.
const char kDay[] = "日 ";
const char kHour[] = "時";
const char kMinute[] = "分";
const char kSecond[] = "秒";

const char kNoCheckURL[] = "URLが指定されていません";
const char kNoUserName[] = "ユーザー名が指定されていません";
const char kNetworkError[] = "NG:ネットワークへの接続状況を確認してください";
const char kCertificateError[] = "NG:サーバーの証明書を確認できません";
// The certificate reasons carry no NG: of their own, since they follow a text that begins with it.
const char kCertificateExpired[] = "有効期限が切れています";
const char kCertificateNotYetValid[] = "有効期間の開始前です";
const char kCertificateSelfSigned[] = "自己署名の証明書です";
const char kCertificateIssuerUntrusted[] = "発行元を信頼できません";
const char kCertificateWrongHost[] = "ホスト名が一致しません";
const char kCertificateNotForServers[] = "サーバー用ではありません";
const char kCertificateBadSignature[] = "署名が正しくありません";
// Opens a parenthesis that kFailureStatusSuffix closes, so the two change together.
const char kFailureStatusPrefix[] = "NG:サーバーがエラーを返しました(HTTP ";
const char kFailureStatusSuffix[] = ")";
const char kFailureReasonLead[] = ": ";
const char kAlreadyRegistered[] = "既に登録されています";
const char kBadInterval[] = "間隔が異常です";
const char kBadSettingPrefix[] = "設定ファイルの ";
const char kBadSettingSuffix[] = " の値が異常です";
const char kUnholdableParam[] = "使用できない文字が含まれています";
const char kNotRegistered[] = "登録されていません";
const char kWaitingForReply[] = "通信中…";
const char kRequestStopped[] = "中止しました";
const char kIPv4[] = "IPv4";
const char kIPv6[] = "IPv6";
const char kFamilyLabelEnd[] = ": ";
const char kFamilySeparator[] = " | ";
const char kAlreadyRunning[] =
    "同じ設定ファイルの Tolvane が既に起動しているため、そちらを前面に出しました。"
    "このたびの起動で指定された値は使われません。起動中の Tolvane はそれまでの設定のまま動きます";
// The leading 。 ends the sentence of the reason put before it, so that reason must come without
// one; the question then starts on a line of its own.
const char kLeaveWithoutSaving[] = "。\n設定を保存せずに終了しますか?";

// The preprocessor picks one branch before the compiler joins the adjacent literals into one text.
// Each branch therefore has to finish the sentence begun above it and end with its own line break,
// and no semicolon may stand before the last literal.
const char kCliUsage[] =
    "usage: tolvane-cli set [--url URL] [--name NAME] [--config FILE] [CONNECTION]\n"
    "       tolvane-cli get [--url URL] [--name NAME] [--config FILE] [CONNECTION] [--reply]\n"
    "       tolvane-cli run [--url URL] [--name NAME] [--interval MINUTES] [--config FILE]\n"
    "                       [CONNECTION] [/I<minutes>] [/N<name>] [/U<url>]\n"
    "       tolvane-cli --help | --version\n"
    "set registers this machine's address under NAME and prints the service's reply; get\n"
    "prints the address registered for NAME (the whole reply with --reply); run registers\n"
#ifdef _WIN32
    "at once and then every interval until Ctrl+C or the console is closed, one line per\n"
    "run. Values not given are taken from the settings file: the window's tolvane.ini\n"
    "(%APPDATA%\\Tolvane\\tolvane.ini when installed or when the programs' folder may not\n"
    "be written, else beside the programs), or FILE.\n"
#else
    "at once and then every interval until SIGINT or SIGTERM, one line per run.\n"
    "Values not given are taken from the settings file: the window's tolvane.ini\n"
    "($XDG_CONFIG_HOME/tolvane/tolvane.ini, by default ~/.config/tolvane/tolvane.ini, when\n"
    "installed or when the programs' folder may not be written, else beside the programs),\n"
    "or FILE.\n"
#endif
    "CONNECTION: --family ipv4|ipv6|both|any (the host's addresses to use; ipv4 unless\n"
    "the settings say AddressFamily=; both sends every request over IPv4 and then over\n"
    "IPv6 and prints one line per family, the family first) and --ca-file FILE (PEM\n"
    "certificates trusted for https besides the system's, as the settings' CAFile=).\n"
    "Exit status: 0 success, 1 the service answered with a failure status, 2 the service\n"
    "could not be reached (or its certificate did not verify), 3 get's reply holds no\n"
    "address, 64 bad usage or a setting no request can use (an AddressFamily= that names\n"
    "no family, a CA file that cannot be read or holds no certificate); over both families,\n"
    "the higher of the two.\n";
const char kCliPrefix[] = "tolvane-cli: ";
const char kCliFailureStatus[] = "the service answered with HTTP status ";
const char kCliNotCp932[] = "not representable in code page 932: ";
const char kCliNoCheckURL[] = "no check URL: give --url URL or store one in ";
const char kCliNoUserName[] = "no user name: give --name NAME or store one in ";
const char kCliBadInterval[] = "the interval is not a whole number of minutes";
const char kCliCannotReadConfig[] = "cannot read the settings file ";
const char kCliNoCommand[] = "no command given";
const char kCliUnknownCommand[] = "unknown command: ";
const char kCliUnknownOption[] = "unknown option: ";
// Begins with a blank because the option's name comes before it, as in "--url needs a value".
const char kCliNeedsValue[] = " needs a value";
const char kCliBadFamily[] = "--family takes ipv4, ipv6, both or any, not ";
const char kCliBadSetting[] = "the setting ";
const char kCliBadSettingIn[] = "= in ";
const char kCliBadOption[] = "the option ";
const char kCliNoAddress[] = "the reply holds no address (one line ADDRESS,... was expected): ";

}  // namespace tolvane::texts
