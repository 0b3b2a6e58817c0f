// The settings file on POSIX systems (the rules are in ini_file_io.h).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/rtl/ini_file_io.h"

namespace tolvane::rtl {
namespace {

// As many links in a row as the system itself follows before it gives up.
constexpr int kMostLinks = 40;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int Get() const { return fd_; }
  // Closes now, reporting whether the last written data was accepted.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Reads what an open regular file holds, up to one byte past the bound.
IniFileContents ReadOpenFile(int fd, size_t sizeHint) {
  IniFileContents contents{IniFileState::Read, AnsiString()};
  contents.text.reserve(std::min(sizeHint, kLargestIniFile));
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count == 0) return contents;
    if (count < 0) {
      if (errno == EINTR) continue;
      return {IniFileState::Unreadable, AnsiString()};
    }
    contents.text.append(buffer, static_cast<size_t>(count));
    // A file that grows while it is read is no different from one that was large at once.
    if (contents.text.size() > kLargestIniFile) return {IniFileState::TooLarge, AnsiString()};
  }
}

// The file a replace writes: the path itself, or the end of its chain of symbolic links,
// which need not exist yet; nullopt when the chain cannot be followed.
std::optional<AnsiString> FileBehindLinks(const AnsiString& path) {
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

// Whether file may be replaced: it does not exist, or it is a regular file that the user may
// write. mode gets the permissions of an existing file. A file its owner has made read-only
// is not replaced even by a user whom the system would let write it (root), as that user
// would expect of a read-only file.
bool MayReplace(const AnsiString& file, std::optional<mode_t>& mode) {
  mode.reset();
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return errno == ENOENT;
  mode = status.st_mode & 07777;
  return S_ISREG(status.st_mode) && (status.st_mode & S_IWUSR) != 0 &&
         ::access(file.c_str(), W_OK) == 0;
}

AnsiString DirectoryOf(const AnsiString& path) {
  const size_t slash = path.rfind('/');
  if (slash == AnsiString::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

AnsiString NameOf(const AnsiString& path) { return path.substr(path.rfind('/') + 1); }

// Waits for the lock within the bound. Only another save holds it, for a few milliseconds,
// so short pauses find it free at once; a process stopped while holding it cannot keep
// this one waiting for ever.
bool AwaitLock(int fd) {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + milliseconds(kIniLockWaitMs);
  auto pause = milliseconds(1);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    const auto now = steady_clock::now();
    if (now >= deadline) return false;
    std::this_thread::sleep_for(std::min<steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, milliseconds(50));
  }
}

// The lock file beside file, open; it takes the permissions of the file, so that whoever
// may save the file may lock it. -1 when it cannot be made or is no regular file.
int OpenLock(const AnsiString& file, std::optional<mode_t> fileMode) {
  const AnsiString lockPath = file + ".lock";
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | kFlags, fileMode.value_or(0666) & 0666);
  // A lock made by another user may be open to this one for reading only, which suffices.
  if (fd < 0 && errno == EACCES) fd = ::open(lockPath.c_str(), O_RDONLY | kFlags);
  struct stat status {};
  if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether name is a new file of a replace of the file named base: "<base>.new", as an
// earlier version made it, or "<base>.<digits>.<hex digits>.new".
bool IsNewFileOf(std::string_view name, std::string_view base) {
  if (!name.starts_with(base) || !name.ends_with(".new")) return false;
  std::string_view middle = name.substr(base.size(), name.size() - base.size() - 4);
  if (middle.empty()) return true;
  if (!middle.starts_with('.')) return false;
  middle.remove_prefix(1);
  const size_t dot = middle.find('.');
  if (dot == 0 || dot == std::string_view::npos || dot + 1 == middle.size()) return false;
  return middle.substr(0, dot).find_first_not_of("0123456789") == std::string_view::npos &&
         middle.substr(dot + 1).find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// New files are only made under the lock, so the ones found while holding it were left by
// writers that were killed. Removing them keeps a folder from filling up with them.
void RemoveLeftoverNewFiles(const AnsiString& file) {
  DIR* directory = ::opendir(DirectoryOf(file).c_str());
  if (directory == nullptr) return;
  const AnsiString base = NameOf(file);
  while (const dirent* entry = ::readdir(directory)) {
    struct stat status {};
    if (IsNewFileOf(entry->d_name, base) &&
        ::fstatat(::dirfd(directory), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode)) {
      ::unlinkat(::dirfd(directory), entry->d_name, 0);
    }
  }
  ::closedir(directory);
}

AnsiString RandomHex() {
  std::uint64_t random = 0;
  if (::getrandom(&random, sizeof random, GRND_NONBLOCK) != sizeof random) {
    // The name needs only to differ from the names of other writers; the exclusive create
    // catches the rare repeat.
    random =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  char hex[17];
  for (int i = 15; i >= 0; --i, random >>= 4) hex[i] = "0123456789abcdef"[random & 0xF];
  hex[16] = '\0';
  return hex;
}

bool WriteAll(int fd, const AnsiString& text) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<size_t>(count);
  }
  return true;
}

// A new file beside file that no other writer uses, open for writing; -1 when none can be
// made.
int CreateNewFile(const AnsiString& file, AnsiString& newPath, std::optional<mode_t> mode) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    newPath = file + "." + std::to_string(::getpid()) + "." + RandomHex() + ".new";
    const int fd = ::open(newPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          mode.value_or(0666));
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Writes text to a new file, flushes it and renames it over file; keeps the mode of the
// file it replaces. On failure nothing of the new file is left.
bool WriteAndRename(const AnsiString& file, const AnsiString& text, std::optional<mode_t> mode) {
  AnsiString newPath;
  FileDescriptor newFile(CreateNewFile(file, newPath, mode));
  if (newFile.Get() < 0) return false;
  // The umask must not narrow the mode of the file replaced.
  const bool written = (!mode || ::fchmod(newFile.Get(), *mode) == 0) &&
                       WriteAll(newFile.Get(), text) && ::fsync(newFile.Get()) == 0 &&
                       newFile.Close();
  if (!written || ::rename(newPath.c_str(), file.c_str()) != 0) {
    ::unlink(newPath.c_str());
    return false;
  }
  // Makes the rename itself durable. Either file is whole without it, so its outcome is
  // not a failure of the save.
  FileDescriptor directory(::open(DirectoryOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.Get() >= 0) ::fsync(directory.Get());
  return true;
}

}  // namespace

IniFileContents ReadIniFile(const AnsiString& path) {
  // Looked at before it is opened: opening a device can have effects of its own.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    return {errno == ENOENT || errno == ENOTDIR ? IniFileState::Missing : IniFileState::Unreadable,
            AnsiString()};
  }
  if (!S_ISREG(status.st_mode)) return {IniFileState::NotAFile, AnsiString()};
  if (static_cast<std::uintmax_t>(status.st_size) > kLargestIniFile)
    return {IniFileState::TooLarge, AnsiString()};
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Get() < 0) {
    return {errno == ENOENT ? IniFileState::Missing : IniFileState::Unreadable, AnsiString()};
  }
  // Checked again on what was opened, which may have been put there since.
  if (::fstat(file.Get(), &status) != 0) return {IniFileState::Unreadable, AnsiString()};
  if (!S_ISREG(status.st_mode)) return {IniFileState::NotAFile, AnsiString()};
  return ReadOpenFile(file.Get(), static_cast<size_t>(status.st_size));
}

bool ReplaceIniFile(const AnsiString& path,
                    const std::function<AnsiString(const AnsiString& text)>& edit) {
  const std::optional<AnsiString> file = FileBehindLinks(path);
  if (!file) return false;
  // Checked before the lock is made beside the file, so that none is made beside a device,
  // and again under the lock.
  std::optional<mode_t> mode;
  if (!MayReplace(*file, mode)) return false;
  FileDescriptor lock(OpenLock(*file, mode));
  if (lock.Get() < 0 || !AwaitLock(lock.Get()) || !MayReplace(*file, mode)) return false;
  // The file as this writer is about to replace it: another save may have changed it.
  const IniFileContents current = ReadIniFile(*file);
  if (current.state != IniFileState::Read && current.state != IniFileState::Missing) return false;
  RemoveLeftoverNewFiles(*file);
  const AnsiString text = edit(current.text);
  // Closing the lock's descriptor on return releases the lock.
  return text.size() <= kLargestIniFile && WriteAndRename(*file, text, mode);
}

}  // namespace tolvane::rtl
