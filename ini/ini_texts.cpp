// UTF-8 here; the build compiles a copy with every literal in code page 932 bytes.
#include "ini/ini_texts.h"

namespace tolvane::rtl::texts {

const char kCannotWriteFile[] = "%s に書き込めません";
const char kCannotReadFile[] = "%s を読み込めません";
const char kNotARegularFile[] = "%s は通常のファイルではないため読み込めません";
const char kFileTooLarge[] = "%s は 16 MiB を超えるため読み込めません";
const char kCannotWriteNoRoom[] = "%s に書き込めません (ディスクの空き領域が足りません)";
const char kCannotWriteNoPermission[] = "%s に書き込めません (書き込む権限がありません)";
const char kCannotWriteReadOnly[] = "%s に書き込めません (読み取り専用のファイルです)";
const char kCannotWriteLockTimeOut[] =
    "%s に書き込めません (ほかの保存が 10 秒たっても終わりません)";
const char kCannotWriteNotAFile[] = "%s に書き込めません (通常のファイルではありません)";
const char kCannotWriteTooLarge[] = "%s に書き込めません (16 MiB を超えます)";
const char kCannotWriteNoFolder[] = "%s に書き込めません (フォルダーがありません)";
const char kCannotWriteBadPath[] = "%s に書き込めません (パスをたどれません)";
const char kCannotWriteUnreadable[] = "%s に書き込めません (今のファイルを読み込めません)";
const char kCannotWriteIoError[] = "%s に書き込めません (入出力エラーが起きました)";
const char kCannotWriteUtf16[] = "%s に書き込めません (UTF-16 のテキストです)";
const char kUtf16File[] = "%s は UTF-16 のテキストのため読み込めません";
const char kUtf8NotCp932File[] =
    "%s は UTF-8 のテキストで、%d 行目にシフト JIS (コードページ 932) で表せない文字があるため"
    "読み込めません";
const char kCannotWriteUtf8NotCp932[] =
    "%s に書き込めません (シフト JIS (コードページ 932) で表せない文字があります)";

}  // namespace tolvane::rtl::texts
