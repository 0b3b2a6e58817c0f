// Reading and editing the settings file's text, kept byte for byte where nothing changed, with
// a hashed index so that thousands of remembered entries stay fast.
#include "ini/ini_text.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string_view>

#include "text/cp932.h"
#include "text/string_list.h"

namespace tolvane::rtl {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The name of a section line, or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trimmed(line);
  if (!line.starts_with('[')) return std::nullopt;
  // "]" can be the trail byte of a double-byte character.
  for (size_t i = 1; i < line.size(); ++i) {
    if (line[i] == ']') return Trimmed(line.substr(1, i - 1));
    if (IsCp932LeadByte(static_cast<unsigned char>(line[i]))) ++i;
  }
  return std::nullopt;
}

struct KeyLine {
  std::string_view name;
  size_t valueStart;  // after the "=" and the blanks that follow it
};

// The key of a key line, or nullopt for any other line. "=" is never a trail byte.
std::optional<KeyLine> KeyOf(std::string_view line) {
  const std::string_view trimmed = Trimmed(line);
  if (trimmed.starts_with(';') || trimmed.starts_with('[')) return std::nullopt;
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return KeyLine{Trimmed(line.substr(0, equals)),
                 std::min(line.find_first_not_of(kBlanks, equals + 1), line.size())};
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

bool IsQuoted(std::string_view value) {
  return value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
}

AnsiString Encoded(const AnsiString& value) {
  const std::string_view line =
      std::string_view(value).substr(0, value.find_first_of(AnsiString("\0\r\n", 3)));
  if (line.empty()) return AnsiString(line);
  const bool rereadsChanged = kBlanks.find(line.front()) != std::string_view::npos ||
                              kBlanks.find(line.back()) != std::string_view::npos || IsQuoted(line);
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

// Spreads every bit of a name's hash, with the number of its section for a key, over all
// bits, low ones choosing the slot and high ones making the tag.
std::size_t Spread(std::uint64_t hash, std::uint32_t section = 0) {
  hash ^= std::uint64_t{section} * 0x9E3779B97F4A7C15ull;
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  hash *= 0xc4ceb9fe1a85ec53ull;
  return static_cast<std::size_t>(hash ^ (hash >> 33));
}

// The line's end: after its LF, or the end of the text.
size_t LineEnd(std::string_view text, size_t start) {
  const size_t newline = text.find('\n', start);
  return newline == std::string_view::npos ? text.size() : newline + 1;
}

// Where the line's content ends: before the CRs and LF that end it.
size_t ContentEnd(std::string_view text, size_t start) {
  const size_t newline = text.find('\n', start);
  return CarriageReturnsBefore(text, start,
                               newline == std::string_view::npos ? text.size() : newline);
}

}  // namespace

namespace {

// The byte of a hash kept beside its entry, so that a search passes other entries without
// reading their names: the top byte, as the low bits choose the slot.
std::uint8_t Tag(std::size_t hash) { return static_cast<std::uint8_t>(hash >> 56); }

}  // namespace

template <class Same>
std::optional<std::uint32_t> IniText::Index::Find(std::size_t hash, Same same) const {
  if (slots_.empty()) return std::nullopt;
  const std::size_t mask = slots_.size() - 1;
  const std::uint8_t tag = Tag(hash);
  for (std::size_t at = hash & mask; slots_[at] != 0; at = (at + 1) & mask) {
    if (tags_[at] == tag && same(slots_[at] - 1)) return slots_[at] - 1;
  }
  return std::nullopt;
}

template <class HashOf>
void IniText::Index::Add(std::uint32_t entry, std::size_t hash, HashOf hashOf) {
  // Grown at three quarters full, so that a search meets few others on its way.
  if ((count_ + 1) * 4 > slots_.size() * 3) {
    std::vector<std::uint32_t> old(std::max<std::size_t>(16, slots_.size() * 2), 0);
    old.swap(slots_);
    tags_.assign(slots_.size(), 0);
    count_ = 0;
    for (const std::uint32_t slot : old) {
      if (slot != 0) Put(slot - 1, hashOf(slot - 1));
    }
  }
  Put(entry, hash);
}

void IniText::Index::Put(std::uint32_t entry, std::size_t hash) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  while (slots_[at] != 0) at = (at + 1) & mask;
  slots_[at] = entry + 1;
  tags_[at] = Tag(hash);
  ++count_;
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
  // Finds the first section of each name and the first key of each name in it.
  // The section the lines belong to in the index; none under a repeated section.
  constexpr std::uint32_t kNone = UINT32_MAX;
  std::uint32_t current = kNone;
  for (size_t start = bodyStart_, end = 0; start < all.size(); start = end) {
    const auto line = static_cast<std::uint32_t>(start);
    lastLine_ = line;
    const size_t newline = all.find('\n', start);
    end = newline == std::string_view::npos ? all.size() : newline + 1;
    const std::string_view content =
        all.substr(start, CarriageReturnsBefore(all, start, std::min(end, newline)) - start);
    if (const auto name = SectionName(content)) {
      current = kNone;
      if (FindSection(*name)) continue;
      current = static_cast<std::uint32_t>(sections_.size());
      sections_.push_back({line, line});
      sectionIndex_.Add(current, Spread(FoldedTextHash(*name)), [this](std::uint32_t section) {
        return Spread(FoldedTextHash(*SectionName(Content(sections_[section].line))));
      });
    } else if (current != kNone) {
      if (const auto key = KeyOf(content)) {
        sections_[current].last = line;
        if (FindKey(current, key->name)) continue;
        keyIndex_.Add(line, KeyHash(current, key->name), [this](std::uint32_t keyLine) {
          return KeyHash(SectionOf(keyLine), KeyOf(Content(keyLine))->name);
        });
      }
    }
  }
}

std::string_view IniText::Content(std::uint32_t line) const {
  const std::string_view all = text_;
  return all.substr(line, ContentEnd(all, line) - line);
}

std::string_view IniText::CurrentContent(std::uint32_t line) const {
  const auto found = replaced_.find(line);
  return found == replaced_.end() ? Content(line) : std::string_view(found->second);
}

// The section of a key line in the index: the last section of the index that begins before
// it (a key under a repeated section is never in the index).
std::uint32_t IniText::SectionOf(std::uint32_t keyLine) const {
  const auto after = std::upper_bound(
      sections_.begin(), sections_.end(), keyLine,
      [](std::uint32_t line, const Section& section) { return line < section.line; });
  return static_cast<std::uint32_t>(after - sections_.begin() - 1);
}

std::size_t IniText::KeyHash(std::uint32_t section, std::string_view key) const {
  return Spread(FoldedTextHash(key), section);
}

std::optional<std::uint32_t> IniText::FindSection(std::string_view name) const {
  return sectionIndex_.Find(Spread(FoldedTextHash(name)), [&](std::uint32_t section) {
    return SameTextIgnoringCase(*SectionName(Content(sections_[section].line)), name);
  });
}

std::optional<std::uint32_t> IniText::FindKey(std::uint32_t section, std::string_view key) const {
  return keyIndex_.Find(KeyHash(section, key), [&](std::uint32_t keyLine) {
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
