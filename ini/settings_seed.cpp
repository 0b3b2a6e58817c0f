// Copies the file beside the program to a new per-user file, read and written safely.
#include "ini/settings_seed.h"

#include "ini/ini_file_io.h"

namespace tolvane::rtl {

bool CopySettingsSeed(const std::string& seed, const std::string& file) {
  const FileContents contents = ReadBoundedFile(seed);
  if (contents.state == FileState::Missing) return true;
  if (contents.state != FileState::Read) return false;
  ReplaceIniFile(
      file, [&](const AnsiString& current) { return current.empty() ? contents.text : current; });
  return true;
}

}  // namespace tolvane::rtl
