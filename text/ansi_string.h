// AnsiString, the type every text of the program is held in: code page 932 bytes, never UTF-8.
#pragma once

#include <string>

namespace tolvane {

// The program's text: code page 932 bytes. Lengths and cuts are counted in these bytes.
using AnsiString = std::string;

}  // namespace tolvane
