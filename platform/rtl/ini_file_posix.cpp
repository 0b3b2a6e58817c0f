// The settings file on POSIX systems. Every write replaces the whole file through a new file
// beside it ("<name>.new") that is written out, flushed to the disk and renamed over the old
// one, so that a crash or a power cut at any moment leaves either the old or the new file.
// A new file left by an interrupted write is never read; the next write replaces it.
// A settings file that is a symbolic link stays one: the write replaces the file it leads to.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/ini_file.h"
#include "platform/rtl/cp932.h"
#include "platform/rtl/ini_text.h"
#include "platform/rtl/message_text.h"
#include "platform/rtl/platform_texts.h"

namespace tolvane {
namespace {

// The Windows profile functions read into a buffer of 2048 bytes, the closing zero included.
constexpr size_t kLongestValue = 2047;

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

struct Contents {
  AnsiString text;
  std::optional<mode_t> mode;  // of an existing file
};

// The file's text; an empty text for a file that does not exist; nullopt when it exists but
// cannot be read.
std::optional<Contents> ReadContents(const AnsiString& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) {
    if (errno == ENOENT) return Contents{};
    return std::nullopt;
  }
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) return std::nullopt;
  Contents contents{AnsiString(), status.st_mode & 07777};
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
    if (count == 0) return contents;
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    contents.text.append(buffer, static_cast<size_t>(count));
  }
}

// The file a write replaces: the path itself, or the end of its chain of symbolic links,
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

// A file its owner has made read-only is not replaced even by a user whom the system
// would let write it (root), as that user would expect of a read-only file.
bool MayReplace(const AnsiString& path, std::optional<mode_t> mode) {
  return !mode || ((*mode & S_IWUSR) != 0 && ::access(path.c_str(), W_OK) == 0);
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

AnsiString DirectoryOf(const AnsiString& path) {
  const size_t slash = path.rfind('/');
  if (slash == AnsiString::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes newPath in full and flushes it; keeps the mode of the file it replaces.
bool WriteNewFile(const AnsiString& newPath, const AnsiString& text, std::optional<mode_t> mode) {
  // A new file left by an interrupted write goes first, so that nothing of it survives.
  ::unlink(newPath.c_str());
  FileDescriptor file(::open(newPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (file.Get() < 0) return false;
  if (mode && ::fchmod(file.Get(), *mode) != 0) return false;
  return WriteAll(file.Get(), text) && ::fsync(file.Get()) == 0 && file.Close();
}

bool ReplaceFile(const AnsiString& path, const AnsiString& text, std::optional<mode_t> mode) {
  const AnsiString newPath = path + ".new";
  if (!WriteNewFile(newPath, text, mode) || ::rename(newPath.c_str(), path.c_str()) != 0) {
    ::unlink(newPath.c_str());
    return false;
  }
  // Makes the rename itself durable. Either file is whole without it, so its outcome is
  // not a failure of the write.
  FileDescriptor directory(::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.Get() >= 0) ::fsync(directory.Get());
  return true;
}

}  // namespace

AnsiString TIniFile::ReadString(const AnsiString& section, const AnsiString& key,
                                const AnsiString& def) const {
  const auto contents = ReadContents(fileName_);
  const auto value = contents ? rtl::IniValue(contents->text, section, key) : std::nullopt;
  return value.value_or(def).substr(0, kLongestValue);
}

void TIniFile::WriteString(const AnsiString& section, const AnsiString& key,
                           const AnsiString& value) {
  // An existing file that cannot be read is not overwritten: its other lines would be lost.
  const auto file = FileBehindLinks(fileName_);
  const auto contents = file ? ReadContents(*file) : std::nullopt;
  if (!contents || !MayReplace(*file, contents->mode) ||
      !ReplaceFile(*file, rtl::WithIniValue(contents->text, section, key, value), contents->mode)) {
    // The path is spelled as the file system spells it (UTF-8 here); the message is shown
    // as code page 932 text.
    throw EIniFileException(rtl::MessageWith(rtl::texts::kCannotWriteFile,
                                             rtl::Cp932FromUtf8(fileName_).value_or(fileName_)));
  }
}

// Every write has reached the disk before it returned.
void TIniFile::UpdateFile() {}

}  // namespace tolvane
