// Code page 932 compiled in, as glibc's iconv converts it ("CP932"): what each single byte and
// each double-byte code is, and the code of each character. The data, cp932_table_data.cpp,
// is written by make_cp932_table.cpp from the system's converter and not edited by hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tolvane::rtl::cp932 {

// In kSingleByte, beside the characters: a byte that starts no character, and one that opens
// a double-byte code. Neither is a character code page 932 holds.
inline constexpr std::uint16_t kNoCharacter = 0xFFFF;
inline constexpr std::uint16_t kLeadByte = 0xFFFE;

// The character of each byte on its own, or one of the two marks above.
extern const std::uint16_t kSingleByte[256];

// Double-byte codes: the lead bytes in order (those IsCp932LeadByte names), each with the
// trail bytes kTrailFirst to kTrailLast; the character of each, or kNoCharacter.
inline constexpr unsigned kTrailFirst = 0x40;
inline constexpr unsigned kTrailLast = 0xFC;
inline constexpr std::size_t kTrails = kTrailLast - kTrailFirst + 1;
inline constexpr std::size_t kLeads = (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1);
extern const std::uint16_t kDoubleByte[kLeads * kTrails];

// The code of every character beyond ASCII that has one, sorted by character; a code below
// 0x100 is a single byte. ASCII is its own code.
struct CodeOfCharacter {
  std::uint16_t character;
  std::uint16_t code;
};
extern const std::span<const CodeOfCharacter> kCodes;

// Characters that convert to nothing at all: the converter drops them.
extern const std::uint32_t kDroppedFirst;
extern const std::uint32_t kDroppedLast;

}  // namespace tolvane::rtl::cp932
