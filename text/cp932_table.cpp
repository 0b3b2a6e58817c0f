// Code page 932 through the tables compiled in (cp932_table.h), on systems other than Windows:
// no converter is loaded, and text that is all ASCII touches no table at all.
#include "text/cp932.h"

#include <algorithm>
#include <cstdint>

#include "text/cp932_table.h"
#include "text/utf8.h"

namespace tolvane::rtl {
namespace {

// Three bytes are the longest form needed, because callers pass 16-bit table values. U+3042 gives
// 0xE3, 0x81, 0x82: its top four bits, then two groups of six.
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

// The lead must be one that IsCp932LeadByte accepts, since only the trail is checked; a trail out
// of range would index into another row.
std::uint16_t CharacterOfCode(unsigned char lead, unsigned char trail) {
  if (trail < cp932::kTrailFirst || trail > cp932::kTrailLast) return cp932::kNoCharacter;
  // The two lead ranges are packed without a gap: 0x81 to 0x9F take rows 0 to 30, and 0xE0 follows
  // as row 31.
  const std::size_t row = lead <= 0x9F ? lead - 0x81u : lead - 0xE0u + (0x9F - 0x81 + 1);
  return cp932::kDoubleByte[row * cp932::kTrails + (trail - cp932::kTrailFirst)];
}

// The code of a character beyond ASCII, or nothing when code page 932 does not hold it.
std::optional<std::uint16_t> CodeOf(std::uint32_t c) {
  // Table entries hold 16-bit characters, so nothing above can match.
  if (c > 0xFFFF) return std::nullopt;
  const auto found = std::lower_bound(
      cp932::kCodes.begin(), cp932::kCodes.end(), c,
      [](const cp932::CodeOfCharacter& entry, std::uint32_t key) { return entry.character < key; });
  // The search yields the first entry not below c, which may be a different character.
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
      // A lead byte at the end of the text has no trail, so the whole text fails.
      if (++at == text.size()) return std::nullopt;
      c = CharacterOfCode(byte, static_cast<unsigned char>(text[at]));
    }
    // Catches both a bad single byte and an unassigned pair.
    if (c == cp932::kNoCharacter) return std::nullopt;
    AppendUtf8(utf8, c);
  }
  return utf8;
}

std::optional<AnsiString> Cp932FromUtf8(std::string_view utf8) {
  AnsiString text;
  text.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    // The call moves at forward itself, which is why the loop has no step.
    const auto c = NextUtf8Character(utf8, at);
    if (!c) return std::nullopt;
    if (*c < 0x80) {
      text += static_cast<char>(*c);
      continue;
    }
    // Must come before the lookup, where a character without a code fails the whole text.
    if (*c >= cp932::kDroppedFirst && *c <= cp932::kDroppedLast) continue;
    const auto code = CodeOf(*c);
    if (!code) return std::nullopt;
    // The lead byte goes first: 0x82A0 is written as 0x82, 0xA0.
    if (*code >= 0x100) text += static_cast<char>(*code >> 8);
    text += static_cast<char>(*code & 0xFF);
  }
  return text;
}

}  // namespace tolvane::rtl
