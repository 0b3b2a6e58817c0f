// Version information on Windows: the VERSIONINFO resource of any executable file. Paths
// and values go through the wide functions, so that they keep their code page 932 bytes
// whatever the system's ANSI code page is.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/version_info.h"
#include "text/cp932_wide.h"

namespace tolvane {
namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool IsTextPath(std::string_view subBlock) {
  constexpr std::string_view kTexts = "\\stringfileinfo\\";
  if (subBlock.size() <= kTexts.size()) return false;
  for (std::size_t i = 0; i < kTexts.size(); ++i)
    if (AsciiLower(subBlock[i]) != kTexts[i]) return false;
  return true;
}

}  // namespace

bool ReadFileVersionInfo(const AnsiString& fileName, VersionInfoBlock& block) {
  const std::optional<std::wstring> path = rtl::WideFromCp932(fileName);
  if (!path || path->empty()) return false;
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path->c_str(), &ignored);
  if (size == 0) return false;
  VersionInfoBlock bytes(size);
  if (!GetFileVersionInfoW(path->c_str(), 0, size, bytes.data())) return false;
  block = std::move(bytes);
  return true;
}

// Only the text values are read: a binary value (such as \VarFileInfo\Translation) has its
// length in bytes, not characters, and is taken as absent.
bool QueryVersionValue(const VersionInfoBlock& block, const AnsiString& subBlock,
                       AnsiString& value) {
  const std::optional<std::wstring> path = rtl::WideFromCp932(subBlock);
  if (block.empty() || !path || !IsTextPath(subBlock)) return false;
  // VerQueryValueW may write into the block it is given, so it gets a copy of its own.
  VersionInfoBlock copy = block;
  void* found = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(copy.data(), path->c_str(), &found, &length) || found == nullptr)
    return false;
  // A text value's length counts its characters, with or without the terminating zero.
  std::wstring_view text(static_cast<const wchar_t*>(found), length);
  text = text.substr(0, text.find(L'\0'));
  const std::optional<AnsiString> bytes = rtl::Cp932FromWide(text);
  if (!bytes) return false;
  value = *bytes;
  return true;
}

}  // namespace tolvane
