// UTF-8 and UTF-16 through the system's converters, with U+FFFD or nothing for bad input.
#include <windows.h>

#include <climits>

#include "text/utf16.h"

namespace tolvane::rtl {
namespace {

// Sizes are given to Windows as int; a text too long for that converts to nothing.
std::optional<std::wstring> WideFrom(std::string_view utf8, DWORD flags) {
  if (utf8.empty()) return std::wstring();
  if (utf8.size() > INT_MAX) return std::nullopt;
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, nullptr, 0);
  if (length == 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty() || wide.size() > INT_MAX / 4) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::wstring WideFromUtf8(std::string_view utf8) { return WideFrom(utf8, 0).value_or(L""); }

std::optional<std::wstring> ExactWideFromUtf8(std::string_view utf8) {
  return WideFrom(utf8, MB_ERR_INVALID_CHARS);
}

}  // namespace tolvane::rtl
