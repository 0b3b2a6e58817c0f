// The settings file's messages; the program's own texts are resources/texts.h's.
#pragma once

// What the settings file says when it cannot be read or written, in code page 932 (the build
// compiles a copy of the UTF-8 ini_texts.cpp whose literals are code page 932 bytes). Each "%s"
// takes the named text.

namespace tolvane::rtl::texts {

extern const char kCannotWriteFile[];  // %s に書き込めません
extern const char kCannotReadFile[];   // %s を読み込めません
extern const char kNotARegularFile[];  // %s は通常のファイルではないため読み込めません
extern const char kUtf16File[];     // %s は UTF-16 のテキストのため読み込めません
extern const char kFileTooLarge[];  // %s は 16 MiB を超えるため読み込めません
// "%d" takes the line's number: ... %d 行目にシフト JIS で表せない文字があるため ...
extern const char kUtf8NotCp932File[];
// A save that failed, with its cause: "%s に書き込めません (<cause>)".
extern const char kCannotWriteNoRoom[];        // ディスクの空き領域が足りません
extern const char kCannotWriteNoPermission[];  // 書き込む権限がありません
extern const char kCannotWriteReadOnly[];      // 読み取り専用のファイルです
extern const char kCannotWriteLockTimeOut[];  // ほかの保存が 10 秒たっても終わりません
extern const char kCannotWriteNotAFile[];      // 通常のファイルではありません
extern const char kCannotWriteTooLarge[];      // 16 MiB を超えます
extern const char kCannotWriteNoFolder[];      // フォルダーがありません
extern const char kCannotWriteBadPath[];       // パスをたどれません
extern const char kCannotWriteUnreadable[];    // 今のファイルを読み込めません
extern const char kCannotWriteIoError[];       // 入出力エラーが起きました
extern const char kCannotWriteUtf16[];         // UTF-16 のテキストです
extern const char kCannotWriteUtf8NotCp932[];  // シフト JIS で表せない文字があります

}  // namespace tolvane::rtl::texts
