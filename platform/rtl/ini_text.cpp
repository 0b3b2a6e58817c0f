#include "platform/rtl/ini_text.h"

#include <algorithm>
#include <string_view>

#include "platform/rtl/cp932.h"
#include "platform/rtl/string_list.h"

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
std::optional<AnsiString> SectionName(std::string_view line) {
  line = Trimmed(line);
  if (!line.starts_with('[')) return std::nullopt;
  // "]" can be the trail byte of a double-byte character.
  for (size_t i = 1; i < line.size(); ++i) {
    if (line[i] == ']') return AnsiString(Trimmed(line.substr(1, i - 1)));
    if (IsCp932LeadByte(static_cast<unsigned char>(line[i]))) ++i;
  }
  return std::nullopt;
}

struct KeyLine {
  AnsiString name;
  size_t valueStart;  // after the "=" and the blanks that follow it
};

// The key of a key line, or nullopt for any other line. "=" is never a trail byte.
std::optional<KeyLine> KeyOf(std::string_view line) {
  const std::string_view trimmed = Trimmed(line);
  if (trimmed.starts_with(';') || trimmed.starts_with('[')) return std::nullopt;
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return KeyLine{AnsiString(Trimmed(line.substr(0, equals))),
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

}  // namespace

IniText::IniText(const AnsiString& text) {
  std::string_view rest = text;
  if (rest.starts_with(kByteOrderMark)) {
    byteOrderMark_ = kByteOrderMark;
    rest.remove_prefix(kByteOrderMark.size());
  }
  const size_t firstNewline = rest.find('\n');
  if (firstNewline != std::string_view::npos &&
      (firstNewline == 0 || rest[firstNewline - 1] != '\r'))
    newLineEnd_ = "\n";
  size_t start = 0;
  while (start < rest.size()) {
    const size_t newline = rest.find('\n', start);
    const size_t lineEnd = newline == std::string_view::npos ? rest.size() : newline + 1;
    const size_t contentEnd = CarriageReturnsBefore(
        rest, start, newline == std::string_view::npos ? rest.size() : newline);
    lines_.push_back({AnsiString(rest.substr(start, contentEnd - start)),
                      AnsiString(rest.substr(contentEnd, lineEnd - contentEnd))});
    start = lineEnd;
  }
  Index();
}

// Finds the first section of each name and the first key of each name in it.
void IniText::Index() {
  Section* current = nullptr;
  for (auto line = lines_.begin(); line != lines_.end(); ++line) {
    if (const auto name = SectionName(line->content)) {
      const auto [section, added] =
          sections_.try_emplace(FoldedText(*name), Section{line, line, {}});
      current = added ? &section->second : nullptr;
    } else if (current != nullptr) {
      if (const auto key = KeyOf(line->content)) {
        current->last = line;
        current->keys.try_emplace(FoldedText(key->name), line);
      }
    }
  }
}

std::optional<AnsiString> IniText::Value(const AnsiString& section, const AnsiString& key) const {
  const auto found = sections_.find(FoldedText(section));
  if (found == sections_.end()) return std::nullopt;
  const auto keyLine = found->second.keys.find(FoldedText(key));
  if (keyLine == found->second.keys.end()) return std::nullopt;
  std::string_view value = keyLine->second->content;
  value.remove_prefix(KeyOf(value)->valueStart);
  value = Trimmed(value.substr(0, value.find('\0')));
  if (IsQuoted(value)) value = value.substr(1, value.size() - 2);
  return AnsiString(value);
}

void IniText::Set(const AnsiString& section, const AnsiString& key, const AnsiString& value) {
  const AnsiString foldedSection = FoldedText(section);
  const auto found = sections_.find(foldedSection);
  if (found == sections_.end()) {
    if (!lines_.empty()) {
      EndLastLine();
      if (!Trimmed(lines_.back().content).empty()) lines_.push_back({"", newLineEnd_});
    }
    const auto line = lines_.insert(lines_.end(), {"[" + section + "]", newLineEnd_});
    const auto keyLine = lines_.insert(lines_.end(), {key + "=" + Encoded(value), newLineEnd_});
    sections_.emplace(foldedSection, Section{line, keyLine, {{FoldedText(key), keyLine}}});
    return;
  }
  Section& place = found->second;
  const auto [keyLine, added] = place.keys.try_emplace(FoldedText(key));
  if (!added) {
    Line& line = *keyLine->second;
    line.content = line.content.substr(0, KeyOf(line.content)->valueStart) + Encoded(value);
    return;
  }
  if (std::next(place.last) == lines_.end()) EndLastLine();
  place.last = keyLine->second =
      lines_.insert(std::next(place.last), {key + "=" + Encoded(value), newLineEnd_});
}

// Gives the last line a line end, so that a line can follow it. CRs already there stay and
// get their LF: they end the line as they did, and no value gains or loses a byte.
void IniText::EndLastLine() {
  AnsiString& end = lines_.back().end;
  if (end.empty()) {
    end = newLineEnd_;
  } else if (!end.ends_with('\n')) {
    end += '\n';
  }
}

AnsiString IniText::Text() const {
  size_t size = byteOrderMark_.size();
  for (const Line& line : lines_) size += line.content.size() + line.end.size();
  AnsiString text;
  text.reserve(size);
  text += byteOrderMark_;
  for (const Line& line : lines_) text.append(line.content).append(line.end);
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
