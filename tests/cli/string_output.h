#pragma once

#include <string>

#include "cli/output.h"

namespace tolvane::cli {

// What tolvane-cli writes, kept in memory for the test to read.
class StringOutput : public Output {
 public:
  const std::string& str() const { return text_; }
  void str(std::string text) { text_ = std::move(text); }

 protected:
  void Write(std::string_view text) override { text_ += text; }

 private:
  std::string text_;
};

}  // namespace tolvane::cli
