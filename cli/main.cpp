#include <iostream>

#include "cli/cli.h"
#include "platform/rtl/blocking_wait.h"

int main(int argc, char** argv) {
  tolvane::TBlockingWait wait;
  return tolvane::cli::RunCli({argv + 1, argv + argc}, std::cout, std::cerr, wait);
}
