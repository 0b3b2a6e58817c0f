// The errors every library raises and the application reports, each a kind of Exception.
#pragma once

#include <stdexcept>

#include "text/ansi_string.h"

namespace tolvane {

// An error that ends the handler it escapes from; the application reports its Message.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const AnsiString& message) : std::runtime_error(message) {}
  AnsiString Message() const { return what(); }
};

// An internal check that only a broken build can fail.
class EAssertionFailed : public Exception {
 public:
  EAssertionFailed(const char* unit, int line);
};

// A text that is not a whole number.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// Raises EAssertionFailed naming the unit and line unless the condition holds.
inline void Assert(bool condition, const char* unit, int line) {
  if (!condition) throw EAssertionFailed(unit, line);
}

}  // namespace tolvane
