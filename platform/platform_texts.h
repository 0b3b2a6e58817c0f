// The window interface's messages; the program's own texts are resources/texts.h's.
#pragma once

// The window interface's own messages, in code page 932 (the build compiles a copy of the
// UTF-8 platform_texts.cpp whose literals are code page 932 bytes). Each "%s" takes the named text.

namespace tolvane::rtl::texts {

extern const char kCannotInsertLine[];  // 行を挿入できません
extern const char kCannotOpenHelp[];    // ヘルプ ファイル %s を開けません
// ヘルプ ファイル %s を表示するブラウザーが見つかりません
extern const char kNoHelpViewer[];
// The boxes' buttons, named as Japanese Windows names them whatever the system's language.
extern const char kOkButton[];   // OK
extern const char kYesButton[];  // はい(&Y)
extern const char kNoButton[];   // いいえ(&N)

}  // namespace tolvane::rtl::texts
