#pragma once

#include <string>

namespace tolvane {

// The program's text: code page 932 bytes. Lengths and cuts are counted in these bytes.
using AnsiString = std::string;

}  // namespace tolvane
