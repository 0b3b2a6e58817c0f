// Looks before it opens and checks again what it opened, so that no device or FIFO is read.
#include "server/operator_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tolvane::server {
namespace {

OperatorFile Refused(const std::string& problem) { return {.text = {}, .problem = problem}; }

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string TooLarge() {
  return "larger than " + std::to_string(kLargestOperatorFile >> 20) + " MiB";
}

}  // namespace

OperatorFile ReadOperatorFile(const std::string& path) {
  // Looked at before it is opened: opening a device can have effects of its own.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return Refused(std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return Refused("not a regular file");
  if (static_cast<std::uintmax_t>(status.st_size) > kLargestOperatorFile)
    return Refused(TooLarge());
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) return Refused(std::strerror(errno));
  // Checked again on what was opened, which may have been put there since.
  if (::fstat(file.get(), &status) != 0) return Refused(std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return Refused("not a regular file");
  OperatorFile read{.text = {}, .problem = {}, .mode = status.st_mode};
  char buffer[16384];
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
    if (count == 0) return read;
    if (count < 0) {
      if (errno == EINTR) continue;
      return Refused(std::strerror(errno));
    }
    read.text.append(buffer, static_cast<size_t>(count));
    // A file that grows while it is read is no different from one that was large at once.
    if (read.text.size() > kLargestOperatorFile) return Refused(TooLarge());
  }
}

}  // namespace tolvane::server
