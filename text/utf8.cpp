// Reading UTF-8, for the code page 932 tables and for telling a UTF-8 settings file.
#include "text/utf8.h"

namespace tolvane::rtl {

// Decodes one character from the range of its first byte, then checks the finished value; IsUtf8
// repeats this to the end of a text. The caller keeps at below utf8.size(), and a failure leaves
// at unmoved.
std::optional<std::uint32_t> NextUtf8Character(std::string_view utf8, std::size_t& at) {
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
  // E0 80 80 passes the byte checks but gives 0, below 0x800; F4 90 80 80 gives 0x110000.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  at += length;
  return c;
}

bool IsUtf8(std::string_view text) {
  // Each success moves at by at least one byte, so the loop ends; empty text counts as UTF-8.
  for (std::size_t at = 0; at < text.size();) {
    if (!NextUtf8Character(text, at)) return false;
  }
  return true;
}

}  // namespace tolvane::rtl
