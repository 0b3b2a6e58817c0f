// The window's command-line parameters, sorted by whether code page 932 holds them.
#pragma once

#include <string>
#include <vector>

#include "text/ansi_string.h"

namespace tolvane {

// The program's command-line parameters as the application object takes them.
struct CommandLineParams {
  // In code page 932.
  std::vector<AnsiString> params;
  // Those that code page 932 cannot hold, in UTF-8: a window of that code page could never
  // have been given them.
  std::vector<std::string> unholdable;
};

// Sorts parameters given in UTF-8 (after the program's own path), keeping their order.
CommandLineParams ParamsFromUtf8(const std::vector<std::string>& utf8);

}  // namespace tolvane
