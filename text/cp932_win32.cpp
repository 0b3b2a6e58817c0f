// Code page 932 through Windows' own table, never the ANSI code page, made to give the same
// bytes as the Linux build where the two tables differ.
#include <windows.h>

#include <climits>

#include "text/cp932.h"
#include "text/cp932_wide.h"
#include "text/utf16.h"

namespace tolvane::rtl {
namespace {

constexpr UINT kCp932 = 932;

// Windows' table gives these single bytes private characters, though they start no character
// of code page 932; 0x80 and 0xA0 are still good second bytes.
bool StartsNoCharacter(unsigned char byte) { return byte == 0x80 || byte == 0xA0 || byte >= 0xFD; }

bool HoldsOnlyCharacters(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (IsCp932LeadByte(byte))
      ++at;
    else if (StartsNoCharacter(byte))
      return false;
  }
  return true;
}

// The characters that the Linux build's converter also takes in their JIS forms, so that a
// text pasted from elsewhere becomes the same bytes in both builds.
wchar_t MicrosoftForm(wchar_t c) {
  switch (c) {
    case 0x301C:
      return 0xFF5E;  // WAVE DASH → FULLWIDTH TILDE
    case 0x2016:
      return 0x2225;  // DOUBLE VERTICAL LINE → PARALLEL TO
    case 0x2212:
      return 0xFF0D;  // MINUS SIGN → FULLWIDTH HYPHEN-MINUS
    case 0x00A2:
      return 0xFFE0;  // CENT SIGN → FULLWIDTH CENT SIGN
    case 0x00A3:
      return 0xFFE1;  // POUND SIGN → FULLWIDTH POUND SIGN
    case 0x00AC:
      return 0xFFE2;  // NOT SIGN → FULLWIDTH NOT SIGN
    case 0x2014:
      return 0x2015;  // EM DASH → HORIZONTAL BAR
    case 0x00A5:
      return L'\\';  // YEN SIGN, which code page 932 shows at 0x5C
    case 0x203E:
      return L'~';  // OVERLINE, which code page 932 shows at 0x7E
    default:
      return c;
  }
}

std::optional<std::wstring> WideFrom932(std::string_view bytes) {
  if (bytes.empty()) return std::wstring();
  if (bytes.size() > INT_MAX) return std::nullopt;
  const int size = static_cast<int>(bytes.size());
  const int length =
      MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (length == 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

std::optional<std::wstring> WideFromCp932(std::string_view text) {
  if (!HoldsOnlyCharacters(text)) return std::nullopt;
  return WideFrom932(text);
}

// Only exact forms: a character without one makes the whole text fail.
std::optional<AnsiString> Cp932FromWide(std::wstring_view wide) {
  if (wide.empty()) return AnsiString();
  if (wide.size() > INT_MAX / 4) return std::nullopt;
  const int size = static_cast<int>(wide.size());
  BOOL usedDefault = FALSE;
  const int length = WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr,
                                         0, nullptr, &usedDefault);
  if (length == 0 || usedDefault) return std::nullopt;
  AnsiString bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, wide.data(), size, bytes.data(), length,
                      nullptr, &usedDefault);
  return bytes;
}

std::optional<std::string> Utf8FromCp932(const AnsiString& text) {
  const std::optional<std::wstring> wide = WideFromCp932(text);
  if (!wide) return std::nullopt;
  std::string utf8 = Utf8FromWide(*wide);
  // Only a text too long for one conversion comes back empty.
  if (utf8.empty() && !wide->empty()) return std::nullopt;
  return utf8;
}

std::optional<AnsiString> Cp932FromUtf8(std::string_view utf8) {
  std::optional<std::wstring> wide = ExactWideFromUtf8(utf8);
  if (!wide) return std::nullopt;
  for (wchar_t& c : *wide) c = MicrosoftForm(c);
  return Cp932FromWide(*wide);
}

}  // namespace tolvane::rtl
