// Each system's small steps on a settings file; used by ini_file_io.cpp alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ini/ini_file.h"
#include "ini/ini_file_io.h"

// The steps of reading and replacing a settings file that differ between systems, one
// implementation per system (ini_file_io_posix.cpp, ini_file_io_win32.cpp). The read and the
// replace themselves are made of them once, for both, in ini_file_io.cpp. None of them throws;
// each that can fail says why in fault.
namespace tolvane::rtl::system_file {

// A path as the system's calls take it: the file system's bytes on Linux, UTF-16 on Windows.
#if defined(_WIN32)
using Path = std::wstring;
#else
using Path = std::string;
#endif

// The system's path for a settings file's name; nullopt for a name it cannot take.
std::optional<Path> SystemPath(const AnsiString& path);

inline Path WithSuffix(const Path& path, std::string_view ascii) {
  return path + Path(ascii.begin(), ascii.end());
}

// An open file: a descriptor or a handle, -1 when none. Closing it releases a lock on it.
class Handle {
 public:
  Handle() = default;
  explicit Handle(std::intptr_t value) : value_(value) {}
  ~Handle() { Close(); }
  Handle(Handle&& other) noexcept : value_(std::exchange(other.value_, -1)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      Close();
      value_ = std::exchange(other.value_, -1);
    }
    return *this;
  }

  bool IsOpen() const { return value_ != -1; }
  std::intptr_t Get() const { return value_; }
  // Closes now; false when the system did not accept the last data written.
  bool Close();

 private:
  std::intptr_t value_ = -1;
};

// The file a replace writes and what it was when last looked at.
struct Target {
  Path file;  // the end of the path's links, which need not exist yet
  bool exists = false;
  std::uint32_t mode = 0;  // its permissions (POSIX)
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  // The new text holds a password: the file is its owner's alone (POSIX).
  bool ownerOnly = false;
};

// Says why in fault and fails: `return ok || Fail(fault, why);`.
inline bool Fail(IniSaveFault& fault, IniSaveFault why) {
  fault = why;
  return false;
}

// Step 1 of a replace: follows path's links to the file they end at and checks that it may
// be replaced.
std::optional<Target> FindTarget(const Path& path, IniSaveFault& fault);
// The checks of FindTarget again, on the file found, as it is now.
bool CheckTarget(Target& target, IniSaveFault& fault);

// "<file>.lock", opened or made, never waited on.
Handle OpenLock(const Target& target, IniSaveFault& fault);
enum class LockTry { Taken, Busy, Failed };
// One try for the exclusive lock, without waiting.
LockTry TryLock(const Handle& lock, IniSaveFault& fault);

// The whole of a regular file, as ReadBoundedFile reads it (but for the kind of text).
FileContents ReadFile(const Path& file);

// The names of the regular files in file's folder whose names begin with file's name.
std::vector<Path> RegularFilesBeside(const Path& file);
// Removes the file of that name in file's folder.
void RemoveBeside(const Path& file, const Path& name);

// A new file at path for writing, made only when no file is there (taken is then set), with
// the permissions and, where the process may give them, the owner of the target; without
// the group's and others' when the target is to be its owner's alone.
Handle CreateExclusive(const Path& path, const Target& target, bool& taken, IniSaveFault& fault);
// Writes text, flushes it to the disk and closes the file.
bool WriteFlushAndClose(Handle& file, const AnsiString& text, IniSaveFault& fault);
// Renames from over to, as one step.
bool RenameOver(const Path& from, const Path& to, IniSaveFault& fault);
void Remove(const Path& path);
// Makes a rename in file's folder durable, where the system needs it.
void FlushFolder(const Path& file);

std::uint32_t ProcessId();

}  // namespace tolvane::rtl::system_file
