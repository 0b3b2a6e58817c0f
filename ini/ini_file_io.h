// The only reader and writer of a settings file on the disk, and the bounded reader the CA
// file is read through too; what a file says is the caller's.
#pragma once

#include <cstddef>
#include <functional>

#include "ini/ini_file.h"
#include "text/ansi_string.h"

// The settings file on the disk: the two things the settings need of a file system, made
// once (ini_file_io.cpp) of a few steps that each system has its own way of taking
// (ini_file_system.h). Paths are the file system's bytes (UTF-8 on Linux; code page 932 on
// Windows, turned into UTF-16 for the wide calls). Neither function throws for a file
// system's answer; edit may throw, and its error passes through after the lock is released.
namespace tolvane::rtl {

// The largest settings file read or written: far above any real one (ten thousand
// remembered entries of a usual length in each list come to about a megabyte), low enough
// that a link to an endless device or a damaged file cannot exhaust memory.
constexpr size_t kLargestIniFile = size_t{16} << 20;

enum class FileState {
  Read,          // text holds the whole file
  Missing,       // no file (a link to nothing counts as none): text is empty
  NotAFile,      // a folder, FIFO, device or socket: never opened, so never waited on
  TooLarge,      // above kLargestIniFile
  Utf16,         // begins with a UTF-16 byte-order mark: text of another encoding
  Utf8NotCp932,  // UTF-8 text with a character code page 932 cannot hold (utf8_ini_text.h)
  Unreadable,    // anything else: no permission, a loop of links, an I/O error
};

struct FileContents {
  FileState state = FileState::Missing;
  AnsiString text;
  size_t line = 0;  // the line a refusal of the text names, counted from 1; 0 for none
};

// A bounded, safe reader of a whole text file: the settings file, and any other file a
// user names (the CA file), which must never hang or exhaust the program either.
// Reads the whole file at path, following links. Only a regular file is opened, and only
// without waiting (a FIFO put in its place between the check and the open is not waited
// on); at most kLargestIniFile bytes are read, more make it TooLarge. A text that begins
// with a UTF-16 byte-order mark (FF FE or FE FF, neither of which begins any code page 932
// text) is Utf16, and its text is not kept. A new file of an interrupted replace is never
// read.
FileContents ReadBoundedFile(const AnsiString& path);

// The settings file as ReadBoundedFile reads it, in code page 932: a file saved as UTF-8 is
// converted, or refused naming the line of a character code page 932 cannot hold
// (AsCp932Settings).
FileContents ReadIniFile(const AnsiString& path);

// Why a file was not read (state is not Read), in English, as the command line and the
// HTTP client say it: "no such file", "not a regular file", ...
const char* EnglishReason(FileState state);

// Replaces the file at path whole, as one step that a crash, a kill or a power cut cannot
// tear, and that another process replacing the same file cannot mix with its own:
// 1. Follow path's links to the file they end at (which need not exist yet); a link stays a
//    link. Refuse, touching nothing, when that file exists and is not a regular file, or its
//    owner has taken away its write permission, or the user may not write it.
// 2. Take an exclusive advisory lock on "<file>.lock" beside it, created when missing and
//    never removed (it outlives every rename, so all writers meet on it). Wait for it at
//    most kIniLockWaitMs; refuse when it is not granted by then.
// 3. Read the file as ReadIniFile does; refuse unless it is Read or Missing. Remove new
//    files that earlier writers left when killed (they are only ever made under the lock).
// 4. edit(text) gives the new text (so a file read as UTF-8 is written as code page 932);
//    refuse when it is larger than kLargestIniFile.
// 5. Write it to a new file of this writer's own beside the file,
//    "<file>.<process id>.<random hex>.new", created exclusively, with the old file's
//    permissions (on POSIX, without the group's and others' when the text holds a URL with
//    a password: HoldsUrlPassword); flush it to the disk; rename it over the file; flush the
//    folder.
// 6. Release the lock.
// Returns false on any refusal or failure, after removing its new file: the file is then
// exactly as it was, and fault, when given, says what stopped the replace.
//
// The Windows twin: a regular file is one whose handle has GetFileType FILE_TYPE_DISK and
// no FILE_ATTRIBUTE_DIRECTORY (device names such as CON or NUL are not). MoveFileExW
// replaces a symbolic link itself, so the replace first resolves the path to the file it
// ends at (GetFinalPathNameByHandleW on a handle of the existing file) and works there. The
// lock is LockFileEx (LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, retried within
// kIniLockWaitMs) on "<file>.lock" opened with FILE_SHARE_READ | FILE_SHARE_WRITE |
// FILE_SHARE_DELETE; the new file is made with CREATE_NEW, flushed with FlushFileBuffers,
// and renamed with MoveFileExW (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH), which
// needs no flush of the folder. A read-only attribute counts as the owner's missing write
// permission.
bool ReplaceIniFile(const AnsiString& path,
                    const std::function<AnsiString(const AnsiString& text)>& edit,
                    IniSaveFault* fault = nullptr);

// The longest a replace waits for another process's replace to end: far longer than a save,
// short enough that a process stopped while holding the lock cannot hang the window.
constexpr int kIniLockWaitMs = 10000;

}  // namespace tolvane::rtl
