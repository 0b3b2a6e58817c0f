// Writes whole lines to a descriptor, retrying short writes; a closed pipe loses the rest.
#include <unistd.h>

#include <cerrno>

#include "cli/file_output.h"

namespace tolvane::cli {

void FileOutput::Write(std::string_view text) {
  pending_ += text;
  if (text.find('\n') != std::string_view::npos) Flush();
}

// A reader that has gone (a closed pipe) loses the rest; nothing else is to be done.
void FileOutput::Flush() {
  std::string_view left = pending_;
  while (!left.empty()) {
    const ssize_t written = ::write(fd_, left.data(), left.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    left.remove_prefix(static_cast<std::size_t>(written));
  }
  pending_.clear();
}

}  // namespace tolvane::cli
