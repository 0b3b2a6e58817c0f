// Code page 932 through the tables compiled in (cp932_table.h), on systems other than Windows:
// no converter is loaded, and text that is all ASCII touches no table at all.
#include "text/cp932.h"

#include <algorithm>
#include <cstdint>

#include "text/cp932_table.h"

namespace tolvane::rtl {
namespace {

void AppendUtf8(std::string& utf8, std::uint32_t c) {
  if (c < 0x80) {
    utf8 += static_cast<char>(c);
  } else if (c < 0x800) {
    utf8 += static_cast<char>(0xC0 | c >> 6);
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    utf8 += static_cast<char>(0xE0 | c >> 12);
    utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::uint16_t CharacterOfCode(unsigned char lead, unsigned char trail) {
  if (trail < cp932::kTrailFirst || trail > cp932::kTrailLast) return cp932::kNoCharacter;
  const std::size_t row = lead <= 0x9F ? lead - 0x81u : lead - 0xE0u + (0x9F - 0x81 + 1);
  return cp932::kDoubleByte[row * cp932::kTrails + (trail - cp932::kTrailFirst)];
}

// The next character of well-formed UTF-8 at at, moving at past it; nothing for bytes that
// are not UTF-8: a stray or missing continuation byte, a longer form than needed, a
// surrogate, or a value past U+10FFFF.
std::optional<std::uint32_t> NextCharacter(std::string_view utf8, std::size_t& at) {
  const auto first = static_cast<unsigned char>(utf8[at]);
  std::size_t length = 0;
  std::uint32_t c = 0;
  std::uint32_t least = 0;
  if (first < 0x80) {
    ++at;
    return first;
  } else if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
    c = first & 0x1F;
    least = 0x80;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    c = first & 0x0F;
    least = 0x800;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    c = first & 0x07;
    least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (utf8.size() - at < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(utf8[at + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = c << 6 | (next & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  at += length;
  return c;
}

// The code of a character beyond ASCII, or nothing when code page 932 does not hold it.
std::optional<std::uint16_t> CodeOf(std::uint32_t c) {
  if (c > 0xFFFF) return std::nullopt;
  const auto found = std::lower_bound(
      cp932::kCodes.begin(), cp932::kCodes.end(), c,
      [](const cp932::CodeOfCharacter& entry, std::uint32_t key) { return entry.character < key; });
  if (found == cp932::kCodes.end() || found->character != c) return std::nullopt;
  return found->code;
}

}  // namespace

std::optional<std::string> Utf8FromCp932(const AnsiString& text) {
  std::string utf8;
  utf8.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      utf8 += static_cast<char>(byte);
      continue;
    }
    std::uint16_t c = cp932::kSingleByte[byte];
    if (c == cp932::kLeadByte) {
      if (++at == text.size()) return std::nullopt;
      c = CharacterOfCode(byte, static_cast<unsigned char>(text[at]));
    }
    if (c == cp932::kNoCharacter) return std::nullopt;
    AppendUtf8(utf8, c);
  }
  return utf8;
}

std::optional<AnsiString> Cp932FromUtf8(std::string_view utf8) {
  AnsiString text;
  text.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const auto c = NextCharacter(utf8, at);
    if (!c) return std::nullopt;
    if (*c < 0x80) {
      text += static_cast<char>(*c);
      continue;
    }
    if (*c >= cp932::kDroppedFirst && *c <= cp932::kDroppedLast) continue;
    const auto code = CodeOf(*c);
    if (!code) return std::nullopt;
    if (*code >= 0x100) text += static_cast<char>(*code >> 8);
    text += static_cast<char>(*code & 0xFF);
  }
  return text;
}

}  // namespace tolvane::rtl
