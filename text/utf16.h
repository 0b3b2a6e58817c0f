// Windows only: UTF-8 and UTF-16; code page 932 is cp932_wide.h's.
#pragma once

// UTF-8 and the wide (UTF-16) text of the Windows functions; Windows builds only. Every
// conversion between the two in the Windows build goes through here.

#include <optional>
#include <string>
#include <string_view>

namespace tolvane::rtl {

// The UTF-8 of wide text; a lone surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);

// The wide text of UTF-8; bytes that are not UTF-8 become U+FFFD each.
std::wstring WideFromUtf8(std::string_view utf8);

// The wide text of UTF-8; nullopt when the bytes are not UTF-8.
std::optional<std::wstring> ExactWideFromUtf8(std::string_view utf8);

}  // namespace tolvane::rtl
