// UTF-8 here; the build compiles a copy with every literal in code page 932 bytes.
#include "platform/rtl/platform_texts.h"

namespace tolvane::rtl::texts {

const char kNotAnInteger[] = "'%s' is not a valid integer value";
const char kCannotWriteFile[] = "%s に書き込めません";
const char kCannotReadFile[] = "%s を読み込めません";
const char kNotARegularFile[] = "%s は通常のファイルではないため読み込めません";
const char kFileTooLarge[] = "%s は 16 MiB を超えるため読み込めません";
const char kCannotInsertLine[] = "行を挿入できません";
const char kCannotOpenHelp[] = "ヘルプ ファイル %s を開けません";
const char kNoHelpViewer[] =
    "ヘルプ ファイル %s を表示するブラウザーが見つかりません。ブラウザーをインストールしてください";

}  // namespace tolvane::rtl::texts
