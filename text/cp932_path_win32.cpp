// A wide path in code page 932, or its short form when the path has characters it cannot hold.
#include "text/cp932_path.h"

#include <windows.h>

#include "text/cp932_wide.h"

namespace tolvane::rtl {

namespace {

// The bytes, only when they name exactly this path again: several characters (U+301C and
// U+FF5E, a few pairs of the vendor rows) share one form in code page 932.
std::optional<AnsiString> ExactBytes(const std::wstring& path) {
  std::optional<AnsiString> bytes = Cp932FromWide(path);
  if (!bytes || WideFromCp932(*bytes) != path) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<AnsiString> Cp932Path(const std::wstring& path) {
  if (auto bytes = ExactBytes(path)) return bytes;
  const DWORD size = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring shortPath(size, L'\0');
  const DWORD length = GetShortPathNameW(path.c_str(), shortPath.data(), size);
  if (length == 0 || length >= size) return std::nullopt;
  shortPath.resize(length);
  return ExactBytes(shortPath);
}

}  // namespace tolvane::rtl
