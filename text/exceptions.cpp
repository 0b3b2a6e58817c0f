// The assertion's message, the one error whose text is made here.
#include "text/exceptions.h"

namespace tolvane {

EAssertionFailed::EAssertionFailed(const char* unit, int line)
    : Exception("Assertion failure (" + AnsiString(unit) + ", line " + std::to_string(line) + ")") {
}

}  // namespace tolvane
