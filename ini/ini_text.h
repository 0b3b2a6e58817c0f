// The settings file's text in memory: sections, keys and values in code page 932 bytes.
// It never touches a file.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "text/ansi_string.h"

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

// A settings text held in memory: indexed once, then read and changed key by key in time
// independent of its size, and written back whole. The text read stays one buffer; the index
// holds 4-byte offsets into it for the first of each section and of each key in a section,
// and the changes are kept beside it, so that a text at the size bound costs a small multiple
// of its size, whatever its lines, and is indexed in time that grows with its size alone.
class IniText {
 public:
  IniText() = default;
  explicit IniText(AnsiString text);
  // The changes point into their own lists, which a move keeps and a copy would not.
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
  // The text as it was given, without the changes.
  const AnsiString& Original() const { return text_; }

 private:
  struct AddedLine {
    AnsiString content;  // without its line end
    AnsiString end;
  };
  using AddedLines = std::list<AddedLine>;
  // A line: one of the text given, by the offset of its start (anchor), or an added one,
  // in the list of lines added after the line at anchor (the end of the text for new
  // sections).
  struct Place {
    std::uint32_t anchor = 0;
    bool added = false;
    AddedLines::iterator line;
  };
  struct Section {
    std::uint32_t line;  // the section line
    std::uint32_t last;  // the section line or its last key line
  };

  // An open-addressing set of 4-byte numbers (section numbers, key line offsets) whose
  // names stay in the text: the caller gives the hash and the equality. Sized once, for the
  // most entries it will hold; it never grows.
  class Index {
   public:
    Index() : Index(0, 0) {}
    // Room for most entries, each below entriesBelow.
    Index(std::size_t most, std::size_t entriesBelow);

    template <class Same>
    std::optional<std::uint32_t> Find(std::uint64_t hash, Same same) const;
    // Adds entry unless the index holds one that is the same; false when it does.
    template <class Same>
    bool Add(std::uint32_t entry, std::uint64_t hash, Same same);
    // Starts fetching the memory a search for hash will read first.
    void Prefetch(std::uint64_t hash) const;

   private:
    struct FreeSlots {
      void operator()(std::uint32_t* slots) const;
    };
    std::uint32_t Tag(std::uint64_t hash) const;
    std::size_t Home(std::uint64_t hash) const;

    std::size_t size_;
    unsigned entryBits_;
    std::unique_ptr<std::uint32_t[], FreeSlots> slots_;
  };

  std::string_view Content(std::uint32_t line) const;
  std::string_view CurrentContent(std::uint32_t line) const;
  std::uint32_t SectionOf(std::uint32_t keyLine) const;
  bool KeyLineNamed(std::uint32_t line, std::string_view name) const;
  // A key's hash, with the offset of its section's line.
  static std::uint64_t KeyHash(std::uint32_t sectionLine, std::string_view key);
  std::optional<std::uint32_t> FindSection(std::string_view name) const;
  std::optional<std::uint32_t> FindKey(std::uint32_t section, std::string_view key) const;
  bool IsLastLine(const Place& place) const;
  bool LastLineIsAdded() const;
  Place Insert(const Place& after, AddedLine line);
  void EndLastLine();

  AnsiString text_;
  std::uint32_t bodyStart_ = 0;  // after a byte-order mark
  std::optional<std::uint32_t> lastLine_;
  AnsiString newLineEnd_ = "\r\n";
  std::vector<Section> sections_;  // the first of each name, in the order of the text
  Index sectionIndex_;
  Index keyIndex_;  // the first key of each name in each of those sections
  // The changes: new contents of lines of the text, the bytes that complete the end of its
  // last line, lines added after a line (by its offset; the text's size for the end), and
  // where those added sections and keys are.
  std::map<std::uint32_t, AnsiString> replaced_;
  AnsiString lastLineEnd_;
  std::map<std::uint32_t, AddedLines> added_;
  std::unordered_map<std::uint32_t, Place> addedLast_;  // of sections of the text
  struct AddedSection {
    Place last;
  };
  std::map<AnsiString, AddedSection> addedSections_;              // by folded name
  std::map<std::pair<AnsiString, AnsiString>, Place> addedKeys_;  // by folded names
};

// The value of key in section, or nullopt when either is absent.
std::optional<AnsiString> IniValue(const AnsiString& text, const AnsiString& section,
                                   const AnsiString& key);

// The text with key in section set to value, every other line kept as it was.
AnsiString WithIniValue(const AnsiString& text, const AnsiString& section, const AnsiString& key,
                        const AnsiString& value);

}  // namespace tolvane::rtl
