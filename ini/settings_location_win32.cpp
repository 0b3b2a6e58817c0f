// Where the settings file lies on Windows: %APPDATA%, who may write a file (told by a probe),
// and which folders hold installed programs.
#include <windows.h>

#include <string>
#include <string_view>

#include "ini/settings_location.h"
#include "ini/settings_location_system.h"
#include "text/cp932_path.h"
#include "text/cp932_wide.h"

namespace tolvane::rtl {
namespace {

std::wstring Variable(const wchar_t* name) {
  std::wstring value(GetEnvironmentVariableW(name, nullptr, 0), L'\0');
  if (value.empty()) return value;
  value.resize(GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size())));
  return value;
}

std::wstring Wide(const std::string& path) { return WideFromCp932(path).value_or(L""); }

bool IsAbsolute(std::wstring_view path) {
  const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  return (path.size() > 2 && path[1] == L':' && separator(path[2])) ||
         (path.size() > 1 && separator(path[0]) && separator(path[1]));
}

// The folder of the file at path, in its full and long form, so that a short form such as
// C:\PROGRA~1 or a relative path compares as the folder it names.
std::wstring FolderOf(const std::wstring& path) {
  std::wstring full(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
  if (full.empty()) return L"";
  full.resize(
      GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
  full.resize(full.find_last_of(L"\\/") == std::wstring::npos ? 0 : full.find_last_of(L"\\/"));
  std::wstring longForm(32768, L'\0');
  const DWORD length =
      GetLongPathNameW(full.c_str(), longForm.data(), static_cast<DWORD>(longForm.size()));
  if (length == 0 || length >= longForm.size()) return full;
  longForm.resize(length);
  return longForm;
}

bool SameText(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// Whether folder is root or lies under it, as Windows compares names: without regard to case.
bool IsUnder(std::wstring_view folder, std::wstring root) {
  while (!root.empty() && (root.back() == L'\\' || root.back() == L'/')) root.pop_back();
  if (root.empty() || folder.size() < root.size()) return false;
  if (!SameText(folder.substr(0, root.size()), root)) return false;
  return folder.size() == root.size() || folder[root.size()] == L'\\' ||
         folder[root.size()] == L'/';
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void MakeFolders(const std::wstring& folder) {
  const size_t separator = folder.find_last_of(L"\\/");
  if (folder.empty() || GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES) return;
  if (separator != std::wstring::npos) MakeFolders(folder.substr(0, separator));
  CreateDirectoryW(folder.c_str(), nullptr);
}

}  // namespace

SettingsEnvironment ThisProcess() {
  // A relative %APPDATA% is not valid and is ignored.
  std::wstring appData = Variable(L"APPDATA");
  while (!appData.empty() && (appData.back() == L'\\' || appData.back() == L'/'))
    appData.pop_back();
  return {"", "", IsAbsolute(appData) ? Cp932Path(appData).value_or("") : "", MayWriteSettingsFile,
          IsInstalledProgram};
}

namespace system_settings {

std::string UserSettingsFile(const SettingsEnvironment& env) {
  return env.appData.empty() ? "" : env.appData + "\\Tolvane\\tolvane.ini";
}

bool Exists(const std::string& path) {
  return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void MakeFoldersOf(const std::string& file) {
  const std::wstring wide = Wide(file);
  const size_t separator = wide.find_last_of(L"\\/");
  if (separator != std::wstring::npos) MakeFolders(wide.substr(0, separator));
}

}  // namespace system_settings

bool MayWriteSettingsFile(const std::string& path) {
  const std::wstring file = Wide(path);
  if (file.empty()) return false;
  const DWORD attributes = GetFileAttributesW(file.c_str());
  // Something that is no file in its place (a folder) is judged by its folder, as on every
  // system: the file stays there, and its load and save say what is wrong with it.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    CloseHandle(handle);
  }
  // Whether the folder takes new files is told by making one: its access list says more
  // than any attribute, and a 64-bit program's write there is never redirected.
  const size_t separator = file.find_last_of(L"\\/");
  const std::wstring folder = separator == std::wstring::npos ? L"." : file.substr(0, separator);
  const std::wstring probe =
      folder + L"\\tolvane-" + std::to_wstring(GetCurrentProcessId()) + L".probe";
  const HANDLE handle = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

bool IsInstalledProgram(const std::string& path) {
  const std::wstring folder = FolderOf(Wide(path));
  if (folder.empty()) return false;
  for (const wchar_t* root : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432"}) {
    if (IsUnder(folder, Variable(root))) return true;
  }
  // The installer lets its user choose another folder; its uninstaller marks that one.
  return IsFile(folder + L"\\Uninstall.exe");
}

}  // namespace tolvane::rtl
