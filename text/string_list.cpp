// Lists of texts and folding letter case in code page 932, one character at a time, so a
// second byte is never taken for a letter.
#include "text/string_list.h"

#include <cstdint>
#include <stdexcept>

#include "text/cp932.h"

namespace tolvane {
namespace {

// One character of code page 932: its bytes as a number and how many there are.
struct Character {
  std::uint16_t code;
  size_t length;
};

// The character at text[at]; a lead byte at the very end stands alone.
Character CharacterAt(std::string_view text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (rtl::IsCp932LeadByte(lead) && at + 1 < text.size()) {
    return {static_cast<std::uint16_t>(lead << 8 | static_cast<unsigned char>(text[at + 1])), 2};
  }
  return {lead, 1};
}

// The small letter of a capital; every other character unchanged.
std::uint16_t Folded(Character character) {
  const std::uint16_t c = character.code;
  if (character.length == 1) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
  if (c >= 0x8260 && c <= 0x8279) return c + 0x21;  // Ａ-Ｚ to ａ-ｚ
  if (c >= 0x839F && c <= 0x83B6) return c + 0x20;  // Α-Ω to α-ω
  // А-Я to а-я; the small letters skip 0x847F, which no character uses.
  if (c >= 0x8440 && c <= 0x844E) return c + 0x30;
  if (c >= 0x844F && c <= 0x8460) return c + 0x31;
  return c;
}

}  // namespace

void TStringList::Delete(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("TStringList::Delete");
  strings_.erase(strings_.begin() + index);
}

int TStringList::IndexOf(const AnsiString& text) const {
  for (int i = 0; i < Count(); ++i) {
    if (SameTextIgnoringCase(strings_[static_cast<size_t>(i)], text)) return i;
  }
  return -1;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const Character x = CharacterAt(a, i);
    const Character y = CharacterAt(b, j);
    if (x.length != y.length || Folded(x) != Folded(y)) return false;
    i += x.length;
    j += y.length;
  }
  return i == a.size() && j == b.size();
}

std::size_t FoldedTextHash(std::string_view text) {
  // FNV-1a over the bytes of the folded text.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  const auto add = [&hash](unsigned char byte) { hash = (hash ^ byte) * 0x100000001b3ull; };
  for (size_t i = 0; i < text.size();) {
    // ASCII, most of the names hashed, goes straight: a settings file's index hashes millions.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      add(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
      ++i;
      continue;
    }
    const Character character = CharacterAt(text, i);
    const std::uint16_t code = Folded(character);
    if (character.length == 2) add(static_cast<unsigned char>(code >> 8));
    add(static_cast<unsigned char>(code & 0xFF));
    i += character.length;
  }
  return static_cast<std::size_t>(hash);
}

AnsiString FoldedText(const AnsiString& text) {
  AnsiString folded;
  folded.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const Character character = CharacterAt(text, i);
    const std::uint16_t code = Folded(character);
    // A folded double-byte character keeps a lead byte, so the folded text splits into the
    // same characters again.
    if (character.length == 2) folded += static_cast<char>(code >> 8);
    folded += static_cast<char>(code & 0xFF);
    i += character.length;
  }
  return folded;
}

}  // namespace tolvane
