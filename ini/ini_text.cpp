// Reading and editing the settings file's text, kept byte for byte where nothing changed, with
// a hashed index so that thousands of remembered entries stay fast.
#include "ini/ini_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <new>
#include <string_view>

#include "text/cp932.h"
#include "text/string_list.h"

namespace tolvane::rtl {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Byte loops here and below rather than the library's searches: a line is a few bytes long,
// and a call per search took most of the time of indexing a file of millions of lines.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Where the byte c first is in text from start, or the text's size.
size_t FindByte(std::string_view text, size_t start, char c) {
  while (start < text.size() && text[start] != c) ++start;
  return start;
}

std::string_view Trimmed(std::string_view text) {
  size_t first = 0;
  size_t end = text.size();
  while (first < end && IsBlank(text[first])) ++first;
  while (end > first && IsBlank(text[end - 1])) --end;
  return text.substr(first, end - first);
}

// What a line is: a section line or a key line with its name, or neither; found in one pass
// over the line, which the index makes for every line of the file (inlined there: a call per
// line cost a tenth of the load).
struct IndexedName {
  enum class Kind { None, Section, Key } kind = Kind::None;
  std::string_view name;
};

[[gnu::always_inline]] inline IndexedName IndexedNameOf(std::string_view line) {
  const char* const end = line.data() + line.size();
  const char* first = line.data();
  while (first < end && IsBlank(*first)) ++first;
  if (first == end || *first == ';') return {};
  if (*first == '[') {
    // "]" can be the trail byte of a double-byte character. Blanks after the line's last
    // character hold no "]", so the search may run to the end.
    for (const char* at = first + 1; at < end; ++at) {
      if (*at == ']') return {IndexedName::Kind::Section, Trimmed({first + 1, at})};
      if (IsCp932LeadByte(static_cast<unsigned char>(*at))) ++at;
    }
    return {};
  }
  // "=" is never a trail byte.
  const char* equals = first;
  while (equals < end && *equals != '=') ++equals;
  if (equals == end) return {};
  while (equals > first && IsBlank(equals[-1])) --equals;
  return {IndexedName::Kind::Key, {first, equals}};
}

// The name of a section line, or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  const IndexedName name = IndexedNameOf(line);
  if (name.kind != IndexedName::Kind::Section) return std::nullopt;
  return name.name;
}

struct KeyLine {
  std::string_view name;
  size_t valueStart;  // after the "=" and the blanks that follow it
};

// The key of a key line, or nullopt for any other line.
std::optional<KeyLine> KeyOf(std::string_view line) {
  const IndexedName name = IndexedNameOf(line);
  if (name.kind != IndexedName::Kind::Key) return std::nullopt;
  size_t valueStart =
      FindByte(line, static_cast<size_t>(name.name.data() + name.name.size() - line.data()), '=') +
      1;
  while (valueStart < line.size() && IsBlank(line[valueStart])) ++valueStart;
  return KeyLine{name.name, valueStart};
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

bool IsQuoted(std::string_view value) {
  return value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
}

AnsiString Encoded(const AnsiString& value) {
  const std::string_view line =
      std::string_view(value).substr(0, value.find_first_of(AnsiString("\0\r\n", 3)));
  if (line.empty()) return AnsiString(line);
  const bool rereadsChanged = IsBlank(line.front()) || IsBlank(line.back()) || IsQuoted(line);
  if (!rereadsChanged) return AnsiString(line);
  // Appended, not "\"" + text: g++ 12 takes the latter for an overlapping copy when it
  // inlines it (a false -Wrestrict).
  AnsiString quoted(1, '"');
  quoted += line;
  quoted += '"';
  return quoted;
}

// Where the CRs before position end begin, within the text from start.
size_t CarriageReturnsBefore(std::string_view text, size_t start, size_t end) {
  while (end > start && text[end - 1] == '\r') --end;
  return end;
}

// The section lines of the text from start, and its key lines after the first of them, as
// IndexedNameOf tells them, counted in a single pass over the bytes: the count that sizes
// the index then costs a fraction of the pass that fills it.
struct IndexedLines {
  std::size_t sections = 0;
  std::size_t keys = 0;
};

IndexedLines CountIndexedLines(std::string_view all, size_t start) {
  IndexedLines count;
  const char* at = all.data() + start;
  const char* const end = all.data() + all.size();
  // The CRs that end a line hold no "]" or "=", so each line is read up to its LF.
  while (at < end) {
    while (at < end && IsBlank(*at)) ++at;
    if (at < end && *at == '[') {
      for (++at; at < end && *at != '\n'; ++at) {
        if (*at == ']') {
          ++count.sections;
          break;
        }
        if (IsCp932LeadByte(static_cast<unsigned char>(*at)) && at + 1 < end && at[1] != '\n') ++at;
      }
    } else if (at < end && *at != ';') {
      while (at < end && *at != '\n' && *at != '=') ++at;
      if (at < end && *at == '=' && count.sections > 0) ++count.keys;
    }
    while (at < end && *at != '\n') ++at;
    if (at == end) break;
    ++at;
  }
  return count;
}

// Spreads every bit of a name's hash, with the line of its section for a key, over all 64
// bits, the high half choosing the slot and the low bits making the tag.
std::uint64_t Spread(std::uint64_t hash, std::uint32_t section = 0) {
  hash ^= std::uint64_t{section} * 0x9E3779B97F4A7C15ull;
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  hash *= 0xc4ceb9fe1a85ec53ull;
  return hash ^ (hash >> 33);
}

// The line's end: after its LF, or the end of the text.
size_t LineEnd(std::string_view text, size_t start) {
  const size_t newline = FindByte(text, start, '\n');
  return newline == text.size() ? newline : newline + 1;
}

// Where the line's content ends: before the CRs and LF that end it.
size_t ContentEnd(std::string_view text, size_t start) {
  return CarriageReturnsBefore(text, start, FindByte(text, start, '\n'));
}

}  // namespace

namespace {

// Calls visit(offset, content) for each line of the text from start, content without its
// line end.
template <class Visit>
void ForEachLine(std::string_view all, size_t start, Visit visit) {
  while (start < all.size()) {
    const size_t newline = FindByte(all, start, '\n');
    visit(static_cast<std::uint32_t>(start),
          all.substr(start, CarriageReturnsBefore(all, start, newline) - start));
    start = newline + 1;
  }
}

}  // namespace

void IniText::Index::FreeSlots::operator()(std::uint32_t* slots) const { std::free(slots); }

IniText::Index::Index(std::size_t most, std::size_t entriesBelow)
    // At most three quarters full, so that a search meets few others on its way.
    : size_(most + most / 3 + 1),
      entryBits_(static_cast<unsigned>(std::bit_width(entriesBelow))),
      // calloc, whose zeroed pages are not touched until a slot on them is: a text of many
      // lines of one name sizes the index by its lines and fills few of its slots.
      slots_(static_cast<std::uint32_t*>(std::calloc(size_, sizeof(std::uint32_t)))) {
  if (!slots_) throw std::bad_alloc();
}

// A slot holds its entry plus one (0 is empty) in the low bits and as many bits of the hash
// as are left above them, so that a search passes other entries without reading their names
// from the text.
std::uint32_t IniText::Index::Tag(std::uint64_t hash) const {
  const std::uint64_t tags = std::uint64_t{1} << (32 - entryBits_);
  return static_cast<std::uint32_t>((hash & (tags - 1)) << entryBits_ & 0xFFFFFFFFu);
}

// The high half of the hash scaled to the number of slots: any number of slots will do.
std::size_t IniText::Index::Home(std::uint64_t hash) const {
  return static_cast<std::size_t>((hash >> 32) * size_ >> 32);
}

void IniText::Index::Prefetch(std::uint64_t hash) const { __builtin_prefetch(&slots_[Home(hash)]); }

template <class Same>
std::optional<std::uint32_t> IniText::Index::Find(std::uint64_t hash, Same same) const {
  const std::uint32_t tag = Tag(hash);
  const std::uint32_t entryMask = static_cast<std::uint32_t>((std::uint64_t{1} << entryBits_) - 1);
  for (std::size_t at = Home(hash); slots_[at] != 0; at = at + 1 == size_ ? 0 : at + 1) {
    const std::uint32_t slot = slots_[at];
    if ((slot & ~entryMask) == tag && same((slot & entryMask) - 1)) return (slot & entryMask) - 1;
  }
  return std::nullopt;
}

template <class Same>
bool IniText::Index::Add(std::uint32_t entry, std::uint64_t hash, Same same) {
  const std::uint32_t tag = Tag(hash);
  const std::uint32_t entryMask = static_cast<std::uint32_t>((std::uint64_t{1} << entryBits_) - 1);
  std::size_t at = Home(hash);
  for (; slots_[at] != 0; at = at + 1 == size_ ? 0 : at + 1) {
    const std::uint32_t slot = slots_[at];
    if ((slot & ~entryMask) == tag && same((slot & entryMask) - 1)) return false;
  }
  slots_[at] = tag | (entry + 1);
  return true;
}

IniText::IniText(AnsiString text) : text_(std::move(text)) {
  const std::string_view all = text_;
  if (all.starts_with(kByteOrderMark))
    bodyStart_ = static_cast<std::uint32_t>(kByteOrderMark.size());
  const std::string_view rest = all.substr(bodyStart_);
  const size_t firstNewline = rest.find('\n');
  if (firstNewline != std::string_view::npos &&
      (firstNewline == 0 || rest[firstNewline - 1] != '\r'))
    newLineEnd_ = "\n";
  // The lines that may enter the index, counted first, size it once: grown as it fills, it
  // would read every name back from the text at random at each growth, which took a file of
  // a million one-line sections well over a second.
  const IndexedLines lines = CountIndexedLines(all, bodyStart_);
  sections_.reserve(lines.sections);
  sectionIndex_ = Index(lines.sections, lines.sections);
  keyIndex_ = Index(lines.keys, all.size());
  // Finds the first section of each name and the first key of each name in it. An index
  // larger than the caches waits on memory once for each line it takes in: each line is
  // hashed and its slot fetched a few lines before its turn, so that those waits overlap.
  struct Pending {
    std::uint32_t line;
    bool section;
    std::string_view name;
    std::uint64_t hash;
  };
  constexpr std::size_t kAhead = 16;
  std::array<Pending, kAhead> pending;
  std::size_t taken = 0;
  std::size_t given = 0;
  // The section the lines belong to in the index; none under a repeated section.
  constexpr std::uint32_t kNone = UINT32_MAX;
  std::uint32_t current = kNone;
  const auto take = [&](const Pending& next) {
    if (next.section) {
      const auto section = static_cast<std::uint32_t>(sections_.size());
      const bool added = sectionIndex_.Add(section, next.hash, [&](std::uint32_t other) {
        return SameTextIgnoringCase(*SectionName(Content(sections_[other].line)), next.name);
      });
      current = added ? section : kNone;
      if (added) sections_.push_back({next.line, next.line});
    } else if (current != kNone) {
      sections_[current].last = next.line;
      // The keys taken so far are those of the sections before, and of this one after its
      // line: telling them apart needs no search of the sections.
      const std::uint32_t sectionLine = sections_[current].line;
      keyIndex_.Add(next.line, next.hash, [&](std::uint32_t other) {
        return other > sectionLine && KeyLineNamed(other, next.name);
      });
    }
  };
  std::optional<std::uint32_t> sectionLine;  // the last section line so far
  ForEachLine(all, bodyStart_, [&](std::uint32_t line, std::string_view content) {
    lastLine_ = line;
    const IndexedName name = IndexedNameOf(content);
    Pending next{line, true, name.name, 0};
    if (name.kind == IndexedName::Kind::Section) {
      sectionLine = line;
      next.hash = Spread(FoldedTextHash(name.name));
      sectionIndex_.Prefetch(next.hash);
    } else if (name.kind == IndexedName::Kind::Key && sectionLine) {
      next.section = false;
      next.hash = KeyHash(*sectionLine, name.name);
      keyIndex_.Prefetch(next.hash);
    } else {
      return;
    }
    if (given - taken == kAhead) take(pending[taken++ % kAhead]);
    pending[given++ % kAhead] = next;
  });
  while (taken < given) take(pending[taken++ % kAhead]);
}

std::string_view IniText::Content(std::uint32_t line) const {
  const std::string_view all = text_;
  return all.substr(line, ContentEnd(all, line) - line);
}

std::string_view IniText::CurrentContent(std::uint32_t line) const {
  const auto found = replaced_.find(line);
  return found == replaced_.end() ? Content(line) : std::string_view(found->second);
}

// Whether the key line at line is named name, a name as IndexedNameOf gives it (no blank at
// its end, no "="), letter case aside. A name spelt alike, the most common repeat, is told
// from the bytes at the line's start, without finding the line's end.
bool IniText::KeyLineNamed(std::uint32_t line, std::string_view name) const {
  const std::string_view all = text_;
  size_t at = line;
  while (at < all.size() && IsBlank(all[at])) ++at;
  if (all.substr(at, name.size()) == name) {
    at += name.size();
    while (at < all.size() && IsBlank(all[at])) ++at;
    if (at < all.size() && all[at] == '=') return true;
  }
  return SameTextIgnoringCase(KeyOf(Content(line))->name, name);
}

// The section of a key line in the index: the last section of the index that begins before
// it (a key under a repeated section is never in the index).
std::uint32_t IniText::SectionOf(std::uint32_t keyLine) const {
  const auto after = std::upper_bound(
      sections_.begin(), sections_.end(), keyLine,
      [](std::uint32_t line, const Section& section) { return line < section.line; });
  return static_cast<std::uint32_t>(after - sections_.begin() - 1);
}

std::uint64_t IniText::KeyHash(std::uint32_t sectionLine, std::string_view key) {
  return Spread(FoldedTextHash(key), sectionLine);
}

std::optional<std::uint32_t> IniText::FindSection(std::string_view name) const {
  return sectionIndex_.Find(Spread(FoldedTextHash(name)), [&](std::uint32_t section) {
    return SameTextIgnoringCase(*SectionName(Content(sections_[section].line)), name);
  });
}

std::optional<std::uint32_t> IniText::FindKey(std::uint32_t section, std::string_view key) const {
  return keyIndex_.Find(KeyHash(sections_[section].line, key), [&](std::uint32_t keyLine) {
    return SameTextIgnoringCase(KeyOf(Content(keyLine))->name, key) &&
           SectionOf(keyLine) == section;
  });
}

std::optional<AnsiString> IniText::Value(const AnsiString& section, const AnsiString& key) const {
  const AnsiString foldedSection = FoldedText(section);
  const AnsiString foldedKey = FoldedText(key);
  std::string_view value;
  const std::optional<std::uint32_t> found = FindSection(section);
  const std::optional<std::uint32_t> keyLine =
      found ? FindKey(*found, key) : std::optional<std::uint32_t>();
  if (keyLine) {
    value = CurrentContent(*keyLine);
  } else {
    const auto added = addedKeys_.find({foldedSection, foldedKey});
    if (added == addedKeys_.end()) return std::nullopt;
    value = added->second.line->content;
  }
  value.remove_prefix(KeyOf(value)->valueStart);
  value = Trimmed(value.substr(0, value.find('\0')));
  if (IsQuoted(value)) value = value.substr(1, value.size() - 2);
  return AnsiString(value);
}

bool IniText::LastLineIsAdded() const {
  if (added_.empty()) return false;
  const std::uint32_t anchor = added_.rbegin()->first;
  return anchor == text_.size() || (lastLine_ && anchor == *lastLine_);
}

bool IniText::IsLastLine(const Place& place) const {
  if (!place.added) return !LastLineIsAdded() && lastLine_ == place.anchor;
  const auto list = added_.find(place.anchor);
  return std::next(place.line) == list->second.end() && std::next(list) == added_.end() &&
         (place.anchor == text_.size() || lastLine_ == place.anchor);
}

IniText::Place IniText::Insert(const Place& after, AddedLine line) {
  AddedLines& lines = added_[after.anchor];
  const auto at = after.added ? std::next(after.line) : lines.begin();
  return {after.anchor, true, lines.insert(at, std::move(line))};
}

void IniText::Set(const AnsiString& section, const AnsiString& key, const AnsiString& value) {
  const AnsiString foldedSection = FoldedText(section);
  const AnsiString foldedKey = FoldedText(key);
  const std::optional<std::uint32_t> found = FindSection(section);
  const auto addedSection = addedSections_.find(foldedSection);
  if (!found && addedSection == addedSections_.end()) {
    const auto end = static_cast<std::uint32_t>(text_.size());
    Place last{end, false, {}};
    if (lastLine_ || !added_.empty()) {
      EndLastLine();
      const std::string_view lastContent =
          LastLineIsAdded() ? std::string_view(added_.rbegin()->second.back().content)
                            : CurrentContent(*lastLine_);
      if (!Trimmed(lastContent).empty()) {
        AddedLines& lines = added_[end];
        lines.push_back({"", newLineEnd_});
        last = {end, true, std::prev(lines.end())};
      }
    }
    if (!last.added && added_.contains(end)) last = {end, true, std::prev(added_[end].end())};
    const Place sectionLine = Insert(last, {"[" + section + "]", newLineEnd_});
    const Place keyLine = Insert(sectionLine, {key + "=" + Encoded(value), newLineEnd_});
    addedSections_.emplace(foldedSection, AddedSection{keyLine});
    addedKeys_.emplace(std::pair{foldedSection, foldedKey}, keyLine);
    return;
  }
  if (found) {
    if (const auto keyLine = FindKey(*found, key)) {
      const std::string_view content = CurrentContent(*keyLine);
      replaced_[*keyLine] =
          AnsiString(content.substr(0, KeyOf(content)->valueStart)) + Encoded(value);
      return;
    }
  }
  const auto addedKey = addedKeys_.find({foldedSection, foldedKey});
  if (addedKey != addedKeys_.end()) {
    AnsiString& content = addedKey->second.line->content;
    content = content.substr(0, KeyOf(content)->valueStart) + Encoded(value);
    return;
  }
  Place& last =
      found ? addedLast_.try_emplace(*found, Place{sections_[*found].last, false, {}}).first->second
            : addedSection->second.last;
  if (IsLastLine(last)) EndLastLine();
  last = Insert(last, {key + "=" + Encoded(value), newLineEnd_});
  addedKeys_.emplace(std::pair{foldedSection, foldedKey}, last);
}

// Gives the last line a line end, so that a line can follow it. CRs already there stay and
// get their LF: they end the line as they did, and no value gains or loses a byte. An added
// line has its end already.
void IniText::EndLastLine() {
  if (LastLineIsAdded() || !lastLine_) return;
  const std::string_view all = text_;
  const AnsiString end = AnsiString(all.substr(ContentEnd(all, *lastLine_))) + lastLineEnd_;
  if (end.empty()) {
    lastLineEnd_ = newLineEnd_;
  } else if (!end.ends_with('\n')) {
    lastLineEnd_ += '\n';
  }
}

AnsiString IniText::Text() const {
  size_t size = text_.size() + lastLineEnd_.size();
  for (const auto& [line, content] : replaced_) size += content.size();
  for (const auto& [anchor, lines] : added_) {
    for (const AddedLine& line : lines) size += line.content.size() + line.end.size();
  }
  AnsiString text;
  text.reserve(size);
  const std::string_view all = text_;
  const auto appendLines = [&text](const AddedLines& lines) {
    for (const AddedLine& line : lines) text.append(line.content).append(line.end);
  };
  size_t at = 0;
  bool ended = false;
  auto replaced = replaced_.begin();
  auto added = added_.begin();
  while (replaced != replaced_.end() || (added != added_.end() && added->first < all.size())) {
    // A line's new content goes before the lines added after it.
    if (replaced != replaced_.end() && (added == added_.end() || replaced->first <= added->first)) {
      text.append(all.substr(at, replaced->first - at)).append(replaced->second);
      at = ContentEnd(all, replaced->first);
      ++replaced;
      continue;
    }
    const size_t end = LineEnd(all, added->first);
    text.append(all.substr(at, end - at));
    at = end;
    if (end == all.size()) {
      text += lastLineEnd_;
      ended = true;
    }
    appendLines(added->second);
    ++added;
  }
  text.append(all.substr(at));
  if (!ended) text += lastLineEnd_;
  if (added != added_.end()) appendLines(added->second);
  return text;
}

std::optional<AnsiString> IniValue(const AnsiString& text, const AnsiString& section,
                                   const AnsiString& key) {
  return IniText(text).Value(section, key);
}

AnsiString WithIniValue(const AnsiString& text, const AnsiString& section, const AnsiString& key,
                        const AnsiString& value) {
  IniText edited(text);
  edited.Set(section, key, value);
  return edited.Text();
}

}  // namespace tolvane::rtl
