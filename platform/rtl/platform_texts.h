#pragma once

// The platform's own error messages, in code page 932 (the build compiles a copy of the
// UTF-8 platform_texts.cpp whose literals are code page 932 bytes). Each "%s" takes the
// named text.
namespace tolvane::rtl::texts {

extern const char kNotAnInteger[];     // '%s' is not a valid integer value
extern const char kCannotWriteFile[];  // %s に書き込めません
extern const char kCannotReadFile[];   // %s を読み込めません
extern const char kNotARegularFile[];  // %s は通常のファイルではないため読み込めません
extern const char kFileTooLarge[];      // %s は 16 MiB を超えるため読み込めません
extern const char kCannotInsertLine[];  // 行を挿入できません
extern const char kCannotOpenHelp[];    // ヘルプ ファイル %s を開けません
// ヘルプ ファイル %s を表示するブラウザーが見つかりません
extern const char kNoHelpViewer[];

}  // namespace tolvane::rtl::texts
