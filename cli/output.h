// Where tolvane-cli writes; the program never uses the standard streams.
#pragma once

#include <string>
#include <string_view>

namespace tolvane::cli {

// Where tolvane-cli writes its UTF-8 text, a line at a time. Not a standard stream: their
// start-up (the locale and all its facets) took more memory than a whole request.
class Output {
 public:
  virtual ~Output() = default;

  Output& operator<<(std::string_view text) {
    Write(text);
    return *this;
  }
  Output& operator<<(const char* text) { return *this << std::string_view(text); }
  Output& operator<<(const std::string& text) { return *this << std::string_view(text); }
  Output& operator<<(char c) { return *this << std::string_view(&c, 1); }
  Output& operator<<(int number) { return *this << std::string_view(std::to_string(number)); }

 protected:
  // Text up to a line end is on its way when Write returns.
  virtual void Write(std::string_view text) = 0;
};

}  // namespace tolvane::cli
