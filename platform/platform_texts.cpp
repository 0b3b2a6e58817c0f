// UTF-8 here; the build compiles a copy with every literal in code page 932 bytes.
#include "platform/platform_texts.h"

namespace tolvane::rtl::texts {

const char kCannotInsertLine[] = "行を挿入できません";
const char kCannotOpenHelp[] = "ヘルプ ファイル %s を開けません";
const char kNoHelpViewer[] =
    "ヘルプ ファイル %s を表示するブラウザーが見つかりません。ブラウザーをインストールしてください";
const char kOkButton[] = "OK";
const char kYesButton[] = "はい(&Y)";
const char kNoButton[] = "いいえ(&N)";

}  // namespace tolvane::rtl::texts
