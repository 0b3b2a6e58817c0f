// The bounded reader of the files an operator names: the configuration and the key file.
#pragma once

#include <sys/types.h>
#include <cstddef>
#include <string>

namespace tolvane::server {

// Far above any real configuration or key, low enough that a link to an endless device or a
// damaged file cannot hold a request.
constexpr size_t kLargestOperatorFile = size_t{1} << 20;

// The whole of a file, or why not (empty when it was read), and the permissions of the very
// file that was read.
struct OperatorFile {
  std::string text;
  std::string problem;
  mode_t mode = 0;
};

// Reads a regular file whole, following links. Only a regular file is opened, without
// waiting (a FIFO put in its place between the check and the open is not waited on), and at
// most kLargestOperatorFile bytes are read.
OperatorFile ReadOperatorFile(const std::string& path);

}  // namespace tolvane::server
