// Turns UTF-8 parameters into code page 932 ones, keeping aside those it cannot hold.
#include "platform/command_line.h"

#include "text/cp932.h"

namespace tolvane {

CommandLineParams ParamsFromUtf8(const std::vector<std::string>& utf8) {
  CommandLineParams line;
  for (const std::string& param : utf8) {
    if (auto bytes = rtl::Cp932FromUtf8(param)) {
      line.params.push_back(std::move(*bytes));
    } else {
      line.unholdable.push_back(param);
    }
  }
  return line;
}

}  // namespace tolvane
