#include "platform/rtl/ini_text.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/rtl/cp932.h"
#include "platform/rtl/string_list.h"

namespace tolvane::rtl {
namespace {

constexpr std::string_view kBlanks = " \t";

struct Line {
  AnsiString content;  // without its line end
  AnsiString end;      // "\r\n", "\n", or empty for a last line without one
};

std::vector<Line> SplitLines(const AnsiString& text) {
  std::vector<Line> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t newline = text.find('\n', start);
    if (newline == AnsiString::npos) {
      lines.push_back({text.substr(start), ""});
      break;
    }
    const bool crlf = newline > start && text[newline - 1] == '\r';
    const size_t contentEnd = crlf ? newline - 1 : newline;
    lines.push_back({text.substr(start, contentEnd - start), crlf ? "\r\n" : "\n"});
    start = newline + 1;
  }
  return lines;
}

AnsiString LineEndOf(const AnsiString& text) {
  const size_t newline = text.find('\n');
  if (newline == AnsiString::npos) return "\r\n";
  return newline > 0 && text[newline - 1] == '\r' ? "\r\n" : "\n";
}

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

struct Location {
  std::optional<size_t> section;  // the section line
  std::optional<size_t> key;      // the key line
  size_t lastOfSection = 0;       // the section line or its last key line
};

// The first section of that name and the first key of that name in it.
Location Locate(const std::vector<Line>& lines, const AnsiString& section, const AnsiString& key) {
  Location found;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (const auto name = SectionName(lines[i].content)) {
      if (found.section) break;
      if (SameTextIgnoringCase(*name, section)) found.section = found.lastOfSection = i;
    } else if (found.section) {
      if (const auto keyLine = KeyOf(lines[i].content)) {
        found.lastOfSection = i;
        if (SameTextIgnoringCase(keyLine->name, key)) {
          found.key = i;
          break;
        }
      }
    }
  }
  return found;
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

AnsiString Joined(const std::vector<Line>& lines) {
  AnsiString text;
  for (const Line& line : lines) text += line.content + line.end;
  return text;
}

}  // namespace

std::optional<AnsiString> IniValue(const AnsiString& text, const AnsiString& section,
                                   const AnsiString& key) {
  const std::vector<Line> lines = SplitLines(text);
  const Location found = Locate(lines, section, key);
  if (!found.key) return std::nullopt;
  const std::string_view line = lines[*found.key].content;
  std::string_view value = Trimmed(line.substr(KeyOf(line)->valueStart));
  if (IsQuoted(value)) value = value.substr(1, value.size() - 2);
  return AnsiString(value);
}

AnsiString WithIniValue(const AnsiString& text, const AnsiString& section, const AnsiString& key,
                        const AnsiString& value) {
  std::vector<Line> lines = SplitLines(text);
  const AnsiString lineEnd = LineEndOf(text);
  const Location found = Locate(lines, section, key);
  if (found.key) {
    Line& line = lines[*found.key];
    line.content = line.content.substr(0, KeyOf(line.content)->valueStart) + Encoded(value);
    return Joined(lines);
  }
  const Line keyLine{key + "=" + Encoded(value), lineEnd};
  if (found.section) {
    Line& last = lines[found.lastOfSection];
    if (last.end.empty()) last.end = lineEnd;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(found.lastOfSection + 1), keyLine);
    return Joined(lines);
  }
  if (!lines.empty()) {
    if (lines.back().end.empty()) lines.back().end = lineEnd;
    if (!Trimmed(lines.back().content).empty()) lines.push_back({"", lineEnd});
  }
  lines.push_back({"[" + section + "]", lineEnd});
  lines.push_back(keyLine);
  return Joined(lines);
}

}  // namespace tolvane::rtl
