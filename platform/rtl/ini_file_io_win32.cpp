// The settings file on Windows: the rules of ini_file_io.h with the wide file functions.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "platform/rtl/cp932_wide.h"
#include "platform/rtl/ini_file_io.h"

namespace tolvane::rtl {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (IsOpen()) CloseHandle(handle_);
  }
  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

FileHandle Open(const std::wstring& path, DWORD access, DWORD disposition, DWORD flags = 0) {
  return FileHandle(CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL | flags, nullptr));
}

bool IsMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// A regular file: on a disk and no folder (device names such as CON or NUL are not).
bool IsRegularFile(HANDLE file, BY_HANDLE_FILE_INFORMATION& information) {
  return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information) &&
         (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

IniFileContents ReadOpen(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!IsRegularFile(file, information)) return {IniFileState::NotAFile, AnsiString()};
  const std::uint64_t size =
      (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
  if (size > kLargestIniFile) return {IniFileState::TooLarge, AnsiString()};
  AnsiString text;
  char buffer[65536];
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &read, nullptr))
      return {IniFileState::Unreadable, AnsiString()};
    if (read == 0) return {IniFileState::Read, text};
    if (text.size() + read > kLargestIniFile) return {IniFileState::TooLarge, AnsiString()};
    text.append(buffer, read);
  }
}

IniFileContents ReadWide(const std::wstring& path) {
  // Backup semantics open a folder too, so that it is told apart from a missing file.
  const FileHandle file = Open(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (!file.IsOpen()) {
    return {IsMissing(GetLastError()) ? IniFileState::Missing : IniFileState::Unreadable,
            AnsiString()};
  }
  return ReadOpen(file.Get());
}

// The file that path's links end at; the path itself when there is no file yet. nullopt
// when the file exists and may not be replaced: no regular file, read-only, or not
// writable by this user.
std::optional<std::wstring> ReplaceableFile(const std::wstring& path) {
  const FileHandle file = Open(path, GENERIC_WRITE, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (!file.IsOpen()) {
    if (IsMissing(GetLastError())) return path;
    return std::nullopt;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!IsRegularFile(file.Get(), information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
    return std::nullopt;
  std::wstring finalPath(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(
        file.Get(), finalPath.data(), static_cast<DWORD>(finalPath.size()), FILE_NAME_NORMALIZED);
    if (length == 0) return std::nullopt;
    if (length < finalPath.size()) {
      finalPath.resize(length);
      return finalPath;
    }
    finalPath.resize(length);
  }
}

// Waits for the lock within the bound. Only another save holds it, for a few milliseconds,
// so short pauses find it free at once; a process stopped while holding it cannot keep
// this one waiting for ever.
bool AwaitLock(HANDLE lock) {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + milliseconds(kIniLockWaitMs);
  auto pause = milliseconds(1);
  for (;;) {
    OVERLAPPED whole{};
    if (LockFileEx(lock, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole))
      return true;
    if (GetLastError() != ERROR_LOCK_VIOLATION) return false;
    const auto now = steady_clock::now();
    if (now >= deadline) return false;
    std::this_thread::sleep_for(std::min<steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, milliseconds(50));
  }
}

std::wstring FolderOf(const std::wstring& file) {
  const std::size_t slash = file.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : file.substr(0, slash + 1);
}

// "<name>.<process id>.<hex>.new", as this and the other build's writers name their new files.
bool IsNewFileOf(std::wstring_view name, std::wstring_view base) {
  if (!name.starts_with(base) || !name.ends_with(L".new")) return false;
  std::wstring_view middle = name.substr(base.size(), name.size() - base.size() - 4);
  if (middle.empty()) return true;
  if (!middle.starts_with(L'.')) return false;
  middle.remove_prefix(1);
  const std::size_t dot = middle.find(L'.');
  if (dot == 0 || dot == std::wstring_view::npos || dot + 1 == middle.size()) return false;
  return middle.substr(0, dot).find_first_not_of(L"0123456789") == std::wstring_view::npos &&
         middle.substr(dot + 1).find_first_not_of(L"0123456789abcdef") == std::wstring_view::npos;
}

// New files are only made under the lock, so the ones found while holding it were left by
// writers that were killed.
void RemoveLeftoverNewFiles(const std::wstring& file) {
  const std::wstring folder = FolderOf(file);
  const std::wstring base = file.substr(folder.size());
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((file + L"*.new").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
        IsNewFileOf(found.cFileName, base))
      DeleteFileW((folder + found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

std::wstring NewFileName(const std::wstring& file) {
  std::random_device random;
  wchar_t hex[17];
  swprintf(hex, 17, L"%08x%08x", random(), random());
  return file + L"." + std::to_wstring(GetCurrentProcessId()) + L"." + hex + L".new";
}

bool WriteAndRename(const std::wstring& file, const AnsiString& text) {
  const std::wstring newFile = NewFileName(file);
  bool written = false;
  {
    const FileHandle out = Open(newFile, GENERIC_WRITE, CREATE_NEW);
    if (!out.IsOpen()) return false;
    DWORD done = 0;
    written = WriteFile(out.Get(), text.data(), static_cast<DWORD>(text.size()), &done, nullptr) &&
              done == text.size() && FlushFileBuffers(out.Get());
  }
  if (written && MoveFileExW(newFile.c_str(), file.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  DeleteFileW(newFile.c_str());
  return false;
}

}  // namespace

IniFileContents ReadIniFile(const AnsiString& path) {
  const std::optional<std::wstring> wide = WideFromCp932(path);
  if (!wide || wide->empty()) return {IniFileState::Unreadable, AnsiString()};
  return ReadWide(*wide);
}

bool ReplaceIniFile(const AnsiString& path,
                    const std::function<AnsiString(const AnsiString& text)>& edit) {
  const std::optional<std::wstring> wide = WideFromCp932(path);
  if (!wide || wide->empty()) return false;
  const std::optional<std::wstring> file = ReplaceableFile(*wide);
  if (!file) return false;
  const FileHandle lock = Open(*file + L".lock", GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
  if (!lock.IsOpen() || !AwaitLock(lock.Get()) || !ReplaceableFile(*file)) return false;
  // The file as this writer is about to replace it: another save may have changed it.
  const IniFileContents current = ReadWide(*file);
  if (current.state != IniFileState::Read && current.state != IniFileState::Missing) return false;
  RemoveLeftoverNewFiles(*file);
  const AnsiString text = edit(current.text);
  // Closing the lock's handle on return releases the lock.
  return text.size() <= kLargestIniFile && WriteAndRename(*file, text);
}

}  // namespace tolvane::rtl
