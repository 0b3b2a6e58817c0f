#pragma once

#include <optional>

#include "platform/ansi_string.h"

// The settings file's text format, kept readable by the Windows profile-file functions and
// by people editing it:
// - Lines end in CRLF or LF. An edited text keeps the line end of its first line; a text
//   without any line end (a new file) gets CRLF, which Windows editors and the Windows
//   build expect and which every reader here takes as well.
// - "[name]" opens a section; "key=value" is a key of the section above it; a line whose
//   first non-blank character is ";" is a comment; lines of neither kind are kept and
//   otherwise ignored, as are keys before the first section.
// - Section and key names match ignoring letter case, as the remembered lists do; of
//   repeated sections or keys the first one counts.
// - Reading trims blanks (spaces and tabs) around names and values, and a value wrapped in
//   a matching pair of double or single quotes is read without them.
// - Writing replaces only what follows the "=" of an existing key line. A new key line,
//   "key=value" without blanks, goes after the last key line of its section, or right after
//   the section line; a new section goes at the end of the text, after a blank line unless
//   the text is empty or already ends in one. So a file written from nothing lists its
//   sections and keys in the order of their first writes.
// - A value is written as given, except that it ends at its first NUL, CR or LF (the file
//   holds one line per key), and that a value which would not read back unchanged (blanks
//   at either end, or itself wrapped in a matching pair of quotes) is wrapped in double
//   quotes, which the Windows profile functions also remove when reading.
namespace tolvane::rtl {

// The value of key in section, or nullopt when either is absent.
std::optional<AnsiString> IniValue(const AnsiString& text, const AnsiString& section,
                                   const AnsiString& key);

// The text with key in section set to value, every other line kept as it was.
AnsiString WithIniValue(const AnsiString& text, const AnsiString& section, const AnsiString& key,
                        const AnsiString& value);

}  // namespace tolvane::rtl
