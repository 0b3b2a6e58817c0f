#pragma once

#include <list>
#include <optional>
#include <unordered_map>

#include "platform/ansi_string.h"

// The settings file's text format, kept readable by the Windows profile-file functions and
// by people editing it:
// - A line ends in LF, in any number of CRs and then LF (a CRLF text converted once more),
//   or, on the last line, in CRs alone. A CR anywhere else is part of its line. An edited
//   text keeps the line ends it has; a new line gets CRLF when the first line end holds a
//   CR or the text has no line end yet (a new file), LF otherwise. CRLF is what Windows
//   editors and the Windows build expect, and every reader here takes it as well.
// - A UTF-8 byte-order mark at the start, which some editors add, is no part of the first
//   line; it is kept when the text is written.
// - "[name]" opens a section; "key=value" is a key of the section above it; a line whose
//   first non-blank character is ";" is a comment; lines of neither kind are kept and
//   otherwise ignored, as are keys before the first section.
// - Section and key names match ignoring letter case, as the remembered lists do; of
//   repeated sections or keys the first one counts.
// - Reading ends a value at a NUL, trims blanks (spaces and tabs) around names and values,
//   and reads a value wrapped in a matching pair of double or single quotes without them.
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

// A settings text held in memory: parsed once, then read and changed key by key in time
// independent of its size, and written back whole.
class IniText {
 public:
  IniText() = default;
  explicit IniText(const AnsiString& text);
  // The index points into the lines, which a move keeps and a copy would not.
  IniText(const IniText&) = delete;
  IniText& operator=(const IniText&) = delete;
  IniText(IniText&&) = default;
  IniText& operator=(IniText&&) = default;

  // The value of key in section, or nullopt when either is absent.
  std::optional<AnsiString> Value(const AnsiString& section, const AnsiString& key) const;
  // Sets key in section to value, every other line kept as it was.
  void Set(const AnsiString& section, const AnsiString& key, const AnsiString& value);
  // The whole text.
  AnsiString Text() const;

 private:
  struct Line {
    AnsiString content;  // without its line end
    AnsiString end;      // the CRs and LF that end it; empty or CRs only on the last line
  };
  using Lines = std::list<Line>;
  struct Section {
    Lines::iterator line;
    Lines::iterator last;                                  // the section line or its last key line
    std::unordered_map<AnsiString, Lines::iterator> keys;  // by folded name, first of each
  };

  void Index();
  void EndLastLine();

  AnsiString byteOrderMark_;
  AnsiString newLineEnd_ = "\r\n";
  Lines lines_;
  std::unordered_map<AnsiString, Section> sections_;  // by folded name, first of each
};

// The value of key in section, or nullopt when either is absent.
std::optional<AnsiString> IniValue(const AnsiString& text, const AnsiString& section,
                                   const AnsiString& key);

// The text with key in section set to value, every other line kept as it was.
AnsiString WithIniValue(const AnsiString& text, const AnsiString& section, const AnsiString& key,
                        const AnsiString& value);

}  // namespace tolvane::rtl
