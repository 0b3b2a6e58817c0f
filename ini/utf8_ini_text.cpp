// Tells a UTF-8 settings text from code page 932 and converts it line by line, so that a
// character code page 932 cannot hold is named by its line.
#include "ini/utf8_ini_text.h"

#include <algorithm>
#include <string_view>

#include "text/cp932.h"
#include "text/utf8.h"

namespace tolvane::rtl {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Whether the UTF-8 text has a character of two bytes (U+0080 to U+07FF): Latin, Greek or
// Cyrillic letters and signs. Pairs of half-width katakana in code page 932 are such
// characters too, while Japanese in UTF-8 takes three bytes a character.
bool HasTwoByteCharacter(std::string_view utf8) {
  return std::any_of(utf8.begin(), utf8.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0xC2 && static_cast<unsigned char>(c) <= 0xDF;
  });
}

enum class Reading { Cp932, Utf8, Either };

Reading ReadingOf(std::string_view text) {
  // The program itself once wrote code page 932 after a mark that an editor had put before
  // ASCII text; such a file is read as it always was.
  if (text.starts_with(kUtf8Mark))
    return IsUtf8(text.substr(kUtf8Mark.size())) ? Reading::Utf8 : Reading::Cp932;
  const bool beyondAscii = std::any_of(text.begin(), text.end(),
                                       [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
  if (!beyondAscii || !IsUtf8(text)) return Reading::Cp932;
  return Utf8FromCp932(AnsiString(text)) ? Reading::Either : Reading::Utf8;
}

}  // namespace

FileContents AsCp932Settings(FileContents contents) {
  if (contents.state != FileState::Read) return contents;
  const Reading reading = ReadingOf(contents.text);
  if (reading == Reading::Cp932) return contents;
  // Two Japanese characters in UTF-8 are often three valid double-byte codes, so text valid
  // in both is mostly UTF-8; code page 932 text is valid UTF-8 almost only through
  // half-width katakana, read then as two-byte characters. Such text, or one whose UTF-8
  // reading code page 932 cannot hold, stays as it is and is never refused.
  if (reading == Reading::Either) {
    if (HasTwoByteCharacter(contents.text)) return contents;
    std::optional<AnsiString> converted = Cp932FromUtf8(contents.text);
    if (!converted) return contents;
    return {FileState::Read, std::move(*converted), 0};
  }
  std::string_view utf8 = contents.text;
  if (utf8.starts_with(kUtf8Mark)) utf8.remove_prefix(kUtf8Mark.size());
  AnsiString text;
  text.reserve(utf8.size());
  size_t line = 1;
  // Line ends are ASCII in both encodings, so each line converts on its own.
  for (size_t start = 0; start < utf8.size(); ++line) {
    const size_t end = std::min(utf8.find('\n', start), utf8.size() - 1) + 1;
    const std::optional<AnsiString> converted = Cp932FromUtf8(utf8.substr(start, end - start));
    if (!converted) return {FileState::Utf8NotCp932, AnsiString(), line};
    text += *converted;
    start = end;
  }
  return {FileState::Read, std::move(text), 0};
}

}  // namespace tolvane::rtl
