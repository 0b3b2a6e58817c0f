/*
 * Gives a test its own folder under the temporary directory and moves whole files in and out as
 * byte strings, where an unreadable file is nullopt and a failed write throws.
 */
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace tolvane::test {

ScratchDir::ScratchDir() {
  // A fresh Wine prefix names a temporary folder that it has not made yet.
  std::filesystem::create_directories(::testing::TempDir());
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = std::filesystem::path(::testing::TempDir()) / ("tolvane-" + std::to_string(random()));
    // False means the name is already taken, so the loop draws another number and never adopts a
    // folder it did not make.
    if (std::filesystem::create_directory(path_)) return;
  }
  throw std::runtime_error("no new folder in " + ::testing::TempDir());
}

ScratchDir::~ScratchDir() {
  // With an error_code, remove_all reports a failure there, where the other overload would throw
  // from a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::optional<std::string> FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return std::move(bytes).str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
  if (!file.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace tolvane::test
