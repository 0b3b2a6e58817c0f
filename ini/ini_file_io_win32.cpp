// The settings file's steps on Windows (ini_file_system.h), with the wide file functions.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "ini/ini_file_system.h"
#include "text/cp932_wide.h"

namespace tolvane::rtl::system_file {
namespace {

// Opens, checks, locks, reads and replaces a settings file through Win32 calls, each step turning
// a failure into a fault or a state rather than throwing. FindTarget and CheckTarget share
// Examine, which opens the file for writing as a test and, for FindTarget alone, swaps the path
// for the file its links end at. The writing steps pass a Handle along: CreateExclusive makes a
// file, WriteFlushAndClose fills and closes it, and RenameOver puts it in place. Failures travel
// through GetLastError, so it must be read before the next system call.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE Native(const Handle& handle) { return reinterpret_cast<HANDLE>(handle.Get()); }

// A failed CreateFileW returns INVALID_HANDLE_VALUE, which is -1, the value Handle takes as none,
// so callers need only test IsOpen.
Handle Open(const Path& path, DWORD access, DWORD disposition, DWORD flags = 0) {
  return Handle(reinterpret_cast<std::intptr_t>(
      CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition,
                  FILE_ATTRIBUTE_NORMAL | flags, nullptr)));
}

bool IsMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// A missing file counts as a missing folder here: Examine handles missing targets before asking,
// and an open that may create its file reports one only when the path to it is absent.
IniSaveFault FaultOf(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return IniSaveFault::NoRoom;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return IniSaveFault::NoPermission;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
      return IniSaveFault::NoFolder;
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_CANT_RESOLVE_FILENAME:
      return IniSaveFault::BadPath;
    case ERROR_DIRECTORY:
      return IniSaveFault::NotAFile;
    default:
      return IniSaveFault::IoError;
  }
}

// A regular file: on a disk and no folder (device names such as CON or NUL are not).
bool IsRegularFile(HANDLE file, BY_HANDLE_FILE_INFORMATION& information) {
  return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information) &&
         (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

FileContents ReadOpen(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!IsRegularFile(file, information)) return {FileState::NotAFile, AnsiString()};
  // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301. Widening before the
  // shift keeps the high half.
  const std::uint64_t size =
      (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
  if (size > kLargestIniFile) return {FileState::TooLarge, AnsiString()};
  AnsiString text;
  text.reserve(static_cast<size_t>(size));
  char buffer[65536];
  for (;;) {
    DWORD read = 0;
    if (!::ReadFile(file, buffer, sizeof buffer, &read, nullptr))
      return {FileState::Unreadable, AnsiString()};
    if (read == 0) return {FileState::Read, std::move(text)};
    // Other processes may write while this handle is open, so the file can outgrow the size
    // checked above; the limit is tested again before each append.
    if (text.size() + read > kLargestIniFile) return {FileState::TooLarge, AnsiString()};
    text.append(buffer, read);
  }
}

// Whether the file at path may be replaced, and, when resolve is set, the path of the file
// its links end at. A missing file may be made; the path then stays as it is.
bool Examine(Target& target, bool resolve, IniSaveFault& fault) {
  // OPEN_EXISTING changes nothing in the file, while asking for write access shows whether it is
  // granted.
  const Handle file = Open(target.file, GENERIC_WRITE, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  target.exists = file.IsOpen();
  if (!file.IsOpen()) {
    const DWORD error = GetLastError();
    if (IsMissing(error)) return true;
    // A folder and a read-only file can both be refused with the same access error; the attributes
    // tell them apart. The error was saved first because this call may overwrite it.
    const DWORD attributes = GetFileAttributesW(target.file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      return Fail(fault, IniSaveFault::NotAFile);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
      return Fail(fault, IniSaveFault::ReadOnly);
    return Fail(fault, FaultOf(error));
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!IsRegularFile(Native(file), information)) return Fail(fault, IniSaveFault::NotAFile);
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
    return Fail(fault, IniSaveFault::ReadOnly);
  if (!resolve) return true;
  // MoveFileExW replaces a symbolic link itself, so the replace works on the file behind it.
  std::wstring finalPath(MAX_PATH, L'\0');
  // When the buffer is too small the call returns the size needed with the terminator, otherwise
  // the length without it. A path of 300 characters returns 301 for the first buffer of 260, then
  // 300, which is less than 301 and ends the loop.
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(
        Native(file), finalPath.data(), static_cast<DWORD>(finalPath.size()), FILE_NAME_NORMALIZED);
    if (length == 0) return Fail(fault, IniSaveFault::BadPath);
    if (length < finalPath.size()) {
      finalPath.resize(length);
      target.file = finalPath;
      return true;
    }
    finalPath.resize(length);
  }
}

// Keeps the separator, so a name can be appended directly: "C:\a\b.ini" gives "C:\a\". A bare file
// name gives an empty path, leaving the name relative to the current folder.
Path FolderOf(const Path& file) {
  const std::size_t slash = file.find_last_of(L"\\/");
  return slash == Path::npos ? Path() : file.substr(0, slash + 1);
}

}  // namespace

bool Handle::Close() {
  // The value is set to -1 before the system call, so a later Close or the destructor cannot close
  // the same handle twice, even if this close fails.
  if (value_ == -1) return true;
  return CloseHandle(reinterpret_cast<HANDLE>(std::exchange(value_, -1))) != 0;
}

std::optional<Path> SystemPath(const AnsiString& path) {
  std::optional<std::wstring> wide = WideFromCp932(path);
  if (!wide || wide->empty()) return std::nullopt;
  return wide;
}

std::optional<Target> FindTarget(const Path& path, IniSaveFault& fault) {
  Target target{path};
  if (!Examine(target, true, fault)) return std::nullopt;
  return target;
}

bool CheckTarget(Target& target, IniSaveFault& fault) { return Examine(target, false, fault); }

Handle OpenLock(const Target& target, IniSaveFault& fault) {
  // The lock sits on a file of its own because RenameOver puts another file in the target's place,
  // which a lock on the old one would not cover.
  Handle lock = Open(target.file + L".lock", GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
  if (!lock.IsOpen()) fault = FaultOf(GetLastError());
  return lock;
}

LockTry TryLock(const Handle& lock, IniSaveFault& fault) {
  OVERLAPPED whole{};
  // Locks one byte at offset 0, taken from the zeroed OVERLAPPED. Windows allows a lock past the
  // end of a file, so an empty lock file works.
  if (LockFileEx(Native(lock), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                 &whole))
    return LockTry::Taken;
  const DWORD error = GetLastError();
  if (error == ERROR_LOCK_VIOLATION) return LockTry::Busy;
  fault = FaultOf(error);
  return LockTry::Failed;
}

FileContents ReadFile(const Path& path) {
  // Backup semantics open a folder too, so that it is told apart from a missing file.
  const Handle file = Open(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (!file.IsOpen()) {
    return {IsMissing(GetLastError()) ? FileState::Missing : FileState::Unreadable, AnsiString()};
  }
  return ReadOpen(Native(file));
}

std::vector<Path> RegularFilesBeside(const Path& file) {
  std::vector<Path> names;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((file + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    // Links are skipped along with folders, as they carry the reparse point attribute. The names
    // come without their folder, the form RemoveBeside expects.
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0)
      names.emplace_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

void RemoveBeside(const Path& file, const Path& name) {
  DeleteFileW((FolderOf(file) + name).c_str());
}

Handle CreateExclusive(const Path& path, const Target&, bool& taken, IniSaveFault& fault) {
  Handle file = Open(path, GENERIC_WRITE, CREATE_NEW);
  if (!file.IsOpen()) {
    const DWORD error = GetLastError();
    // On success taken and fault keep the caller's values. For a name already in use fault becomes
    // IoError, so taken must be looked at first.
    taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    fault = FaultOf(error);
  }
  return file;
}

bool WriteFlushAndClose(Handle& file, const AnsiString& text, IniSaveFault& fault) {
  size_t written = 0;
  while (written < text.size()) {
    DWORD done = 0;
    // A call may write only part of the text, so the next starts after the bytes done. Zero bytes
    // counts as failure, or the loop could run forever.
    if (!WriteFile(Native(file), text.data() + written, static_cast<DWORD>(text.size() - written),
                   &done, nullptr) ||
        done == 0)
      return Fail(fault, FaultOf(GetLastError()));
    written += done;
  }
  // The flush comes before the close, so the text is on the disk before a rename can make it the
  // settings file.
  if (!FlushFileBuffers(Native(file)) || !file.Close()) return Fail(fault, FaultOf(GetLastError()));
  return true;
}

bool RenameOver(const Path& from, const Path& to, IniSaveFault& fault) {
  return MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
         Fail(fault, FaultOf(GetLastError()));
}

void Remove(const Path& path) { DeleteFileW(path.c_str()); }

// MoveFileExW with MOVEFILE_WRITE_THROUGH returns once the rename is on the disk.
void FlushFolder(const Path&) {}

std::uint32_t ProcessId() { return GetCurrentProcessId(); }

}  // namespace tolvane::rtl::system_file
