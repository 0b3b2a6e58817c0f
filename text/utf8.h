// Reading UTF-8: one character at a time, and whether bytes are UTF-8 at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvane::rtl {

// The next character of well-formed UTF-8 at at, moving at past it; nothing for bytes that
// are not UTF-8: a stray or missing continuation byte, a longer form than needed, a
// surrogate, or a value past U+10FFFF.
std::optional<std::uint32_t> NextUtf8Character(std::string_view utf8, std::size_t& at);

// Whether text is well-formed UTF-8 throughout, as NextUtf8Character reads it.
bool IsUtf8(std::string_view text);

}  // namespace tolvane::rtl
