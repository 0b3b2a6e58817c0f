// The settings file's steps on POSIX systems (ini_file_system.h).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "ini/ini_file_system.h"

namespace tolvane::rtl::system_file {
namespace {

// As many links in a row as the system itself follows before it gives up.
constexpr int kMostLinks = 40;

IniSaveFault FaultOf(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return IniSaveFault::NoRoom;
    case EACCES:
    case EPERM:
    case EROFS:
      return IniSaveFault::NoPermission;
    case ENOENT:
    case ENOTDIR:
      return IniSaveFault::NoFolder;
    case ELOOP:
    case ENAMETOOLONG:
      return IniSaveFault::BadPath;
    case EISDIR:
      return IniSaveFault::NotAFile;
    default:
      return IniSaveFault::IoError;
  }
}

// Reads what an open regular file holds, up to past the bound, straight into the text: a
// buffer on the stack would cost every start its pages, each touched by the stack-clash
// probes, for a file that is usually a few hundred bytes or missing.
FileContents ReadOpenFile(int fd, size_t sizeHint) {
  FileContents contents{FileState::Read, AnsiString()};
  AnsiString& text = contents.text;
  // The whole file and a byte more at first, so that its end shows in one more read.
  size_t chunk = std::min(sizeHint, kLargestIniFile) + 1;
  for (;;) {
    const size_t used = text.size();
    text.resize(used + chunk);
    const ssize_t count = ::read(fd, text.data() + used, chunk);
    text.resize(used + static_cast<size_t>(std::max<ssize_t>(count, 0)));
    if (count == 0) return contents;
    if (count < 0) {
      if (errno == EINTR) continue;
      return {FileState::Unreadable, AnsiString()};
    }
    // A file that grows while it is read is no different from one that was large at once.
    if (text.size() > kLargestIniFile) return {FileState::TooLarge, AnsiString()};
    // What the text has room for first, so that a file of the size given is never copied.
    chunk = text.capacity() > text.size() ? text.capacity() - text.size() : 64 * 1024;
  }
}

// The file a replace writes: the path itself, or the end of its chain of symbolic links,
// which need not exist yet; nullopt when the chain cannot be followed.
std::optional<Path> FileBehindLinks(const Path& path) {
  namespace fs = std::filesystem;
  fs::path file = path;
  for (int links = 0; links <= kMostLinks; ++links) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(file, error))) return file.string();
    const fs::path target = fs::read_symlink(file, error);
    if (error) return std::nullopt;
    file = target.is_absolute() ? target : file.parent_path() / target;
  }
  return std::nullopt;
}

Path DirectoryOf(const Path& path) {
  const size_t slash = path.rfind('/');
  if (slash == Path::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool Handle::Close() {
  if (value_ == -1) return true;
  const int fd = static_cast<int>(std::exchange(value_, -1));
  return ::close(fd) == 0;
}

std::optional<Path> SystemPath(const AnsiString& path) { return path; }

std::optional<Target> FindTarget(const Path& path, IniSaveFault& fault) {
  std::optional<Path> file = FileBehindLinks(path);
  if (!file) {
    fault = IniSaveFault::BadPath;
    return std::nullopt;
  }
  Target target{*file};
  if (!CheckTarget(target, fault)) return std::nullopt;
  return target;
}

// A file its owner has made read-only is not replaced even by a user whom the system would
// let write it (root), as that user would expect of a read-only file.
bool CheckTarget(Target& target, IniSaveFault& fault) {
  struct stat status {};
  target.exists = false;
  if (::stat(target.file.c_str(), &status) != 0)
    return errno == ENOENT || Fail(fault, FaultOf(errno));
  target.exists = true;
  target.mode = status.st_mode & 07777;
  target.owner = status.st_uid;
  target.group = status.st_gid;
  if (!S_ISREG(status.st_mode)) return Fail(fault, IniSaveFault::NotAFile);
  if ((status.st_mode & S_IWUSR) == 0) return Fail(fault, IniSaveFault::ReadOnly);
  return ::access(target.file.c_str(), W_OK) == 0 || Fail(fault, FaultOf(errno));
}

// The lock takes the permissions of the file, so that whoever may save the file may lock it.
Handle OpenLock(const Target& target, IniSaveFault& fault) {
  const Path lockPath = target.file + ".lock";
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  const mode_t mode = (target.exists ? target.mode : 0666) & 0666;
  Handle lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | kFlags, mode));
  // A lock made by another user may be open to this one for reading only, which suffices.
  if (!lock.IsOpen() && errno == EACCES) {
    lock = Handle(::open(lockPath.c_str(), O_RDONLY | kFlags));
    // No lock yet, and none may be made here.
    if (!lock.IsOpen() && errno == ENOENT) errno = EACCES;
  }
  if (!lock.IsOpen()) {
    fault = FaultOf(errno);
    return lock;
  }
  struct stat status {};
  if (::fstat(static_cast<int>(lock.Get()), &status) != 0 || !S_ISREG(status.st_mode)) {
    fault = IniSaveFault::NotAFile;
    return Handle();
  }
  // Made by root beside a user's file, the lock is the user's too, so that the user's own
  // saves may still open it for writing. Where that fails, the save goes on: the lock only
  // orders saves, and the user's next save says what it cannot open.
  if (target.exists && ::geteuid() == 0 &&
      (status.st_uid != target.owner || status.st_gid != target.group) &&
      ::fchown(static_cast<int>(lock.Get()), target.owner, target.group) != 0) {
    errno = 0;
  }
  return lock;
}

LockTry TryLock(const Handle& lock, IniSaveFault& fault) {
  if (::flock(static_cast<int>(lock.Get()), LOCK_EX | LOCK_NB) == 0) return LockTry::Taken;
  if (errno == EWOULDBLOCK || errno == EINTR) return LockTry::Busy;
  fault = FaultOf(errno);
  return LockTry::Failed;
}

FileContents ReadFile(const Path& path) {
  // Looked at before it is opened: opening a device can have effects of its own.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    return {errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::Unreadable,
            AnsiString()};
  }
  if (!S_ISREG(status.st_mode)) return {FileState::NotAFile, AnsiString()};
  if (static_cast<std::uintmax_t>(status.st_size) > kLargestIniFile)
    return {FileState::TooLarge, AnsiString()};
  const Handle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.IsOpen()) {
    return {errno == ENOENT ? FileState::Missing : FileState::Unreadable, AnsiString()};
  }
  // Checked again on what was opened, which may have been put there since.
  const int fd = static_cast<int>(file.Get());
  if (::fstat(fd, &status) != 0) return {FileState::Unreadable, AnsiString()};
  if (!S_ISREG(status.st_mode)) return {FileState::NotAFile, AnsiString()};
  return ReadOpenFile(fd, static_cast<size_t>(status.st_size));
}

std::vector<Path> RegularFilesBeside(const Path& file) {
  std::vector<Path> names;
  DIR* directory = ::opendir(DirectoryOf(file).c_str());
  if (directory == nullptr) return names;
  const Path base = file.substr(file.rfind('/') + 1);
  while (const dirent* entry = ::readdir(directory)) {
    struct stat status {};
    if (std::string_view(entry->d_name).starts_with(base) &&
        ::fstatat(::dirfd(directory), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode))
      names.emplace_back(entry->d_name);
  }
  ::closedir(directory);
  return names;
}

void RemoveBeside(const Path& file, const Path& name) {
  ::unlink((DirectoryOf(file) + "/" + name).c_str());
}

Handle CreateExclusive(const Path& path, const Target& target, bool& taken, IniSaveFault& fault) {
  // A password is the owner's: a file that holds one is narrowed to the owner's bits, and
  // one narrower already stays as it is.
  const mode_t kept = target.exists ? target.mode : 0666;
  const mode_t mode = target.ownerOnly ? kept & ~mode_t{077} : kept;
  Handle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
  if (!file.IsOpen()) {
    taken = errno == EEXIST;
    fault = FaultOf(errno);
    return file;
  }
  // The new file keeps the owner and group of the file it replaces where the process may give
  // them: root saving a user's file must not leave the user a file of root's. Other users
  // may give only a group of their own, and have it or not, as an edit in place would.
  const int fd = static_cast<int>(file.Get());
  struct stat made {};
  if (target.exists && ::fstat(fd, &made) == 0 &&
      (made.st_uid != target.owner || made.st_gid != target.group) &&
      ::fchown(fd, ::geteuid() == 0 ? target.owner : static_cast<uid_t>(-1), target.group) != 0 &&
      ::geteuid() == 0) {
    fault = FaultOf(errno);
    file.Close();
    ::unlink(path.c_str());
    return file;
  }
  // The umask must not narrow the mode of the file replaced (and a change of owner may have
  // cleared bits of it).
  if (target.exists && ::fchmod(fd, mode) != 0) {
    fault = FaultOf(errno);
    file.Close();
    ::unlink(path.c_str());
  }
  return file;
}

bool WriteFlushAndClose(Handle& file, const AnsiString& text, IniSaveFault& fault) {
  const int fd = static_cast<int>(file.Get());
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      return Fail(fault, FaultOf(errno));
    }
    written += static_cast<size_t>(count);
  }
  if (::fsync(fd) != 0 || !file.Close()) return Fail(fault, FaultOf(errno));
  return true;
}

bool RenameOver(const Path& from, const Path& to, IniSaveFault& fault) {
  return ::rename(from.c_str(), to.c_str()) == 0 || Fail(fault, FaultOf(errno));
}

void Remove(const Path& path) { ::unlink(path.c_str()); }

void FlushFolder(const Path& file) {
  const Handle directory(::open(DirectoryOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.IsOpen()) ::fsync(static_cast<int>(directory.Get()));
}

std::uint32_t ProcessId() { return static_cast<std::uint32_t>(::getpid()); }

}  // namespace tolvane::rtl::system_file
