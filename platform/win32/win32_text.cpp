// Converts between shown text and code page 932 bytes; tells what code page 932 cannot hold.
#include "platform/win32/win32_text.h"

#include <windows.h>

#include "text/cp932.h"
#include "text/utf16.h"

namespace tolvane::win32 {

namespace {

constexpr wchar_t kReplacement = L'\uFFFD';

}  // namespace

std::wstring ShownFromAnsi(const AnsiString& text) {
  return rtl::WideFromUtf8(rtl::Utf8FromCp932Replacing(text));
}

AnsiString AnsiFromShown(const std::wstring& text) {
  if (auto bytes = rtl::Cp932FromUtf8(rtl::Utf8FromWide(text))) return *bytes;
  AnsiString result;
  for (size_t i = 0; i < text.size(); ++i) {
    // A surrogate pair is one character.
    const size_t length = IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() ? 2 : 1;
    const auto bytes = rtl::Cp932FromUtf8(rtl::Utf8FromWide(text.substr(i, length)));
    result += bytes ? *bytes : AnsiString("?");
    i += length - 1;
  }
  return result;
}

bool HoldsInCp932(const std::wstring& text) {
  std::wstring withoutReplacements;
  for (const wchar_t c : text) {
    // Code page 932 holds nothing outside the Basic Multilingual Plane, and a lone
    // surrogate is no character at all.
    if (IS_HIGH_SURROGATE(c) || IS_LOW_SURROGATE(c)) return false;
    if (c != kReplacement) withoutReplacements += c;
  }
  return rtl::Cp932FromUtf8(rtl::Utf8FromWide(withoutReplacements)).has_value();
}

}  // namespace tolvane::win32
