// tolvane-cli's output to a descriptor on POSIX systems, a line at a time.
#pragma once

#include <string>

#include "cli/output.h"

namespace tolvane::cli {

// Output to a file descriptor, written whole at each line end and at the end.
class FileOutput : public Output {
 public:
  explicit FileOutput(int fd) : fd_(fd) {}
  ~FileOutput() override { Flush(); }
  FileOutput(const FileOutput&) = delete;
  FileOutput& operator=(const FileOutput&) = delete;

 protected:
  void Write(std::string_view text) override;

 private:
  void Flush();

  int fd_;
  std::string pending_;
};

}  // namespace tolvane::cli
