// The help page of an installed Qt build, found under the installation's documents. What
// every backend does with the help command is in tests/platform.
#include <filesystem>
#include <fstream>

#include "platform/qt/qt_help.h"
#include "qt_test_support.h"
#include "tests/support/scratch_dir.h"

namespace tolvane::qt::testing {
namespace {

TEST(HelpCommand, FindsTheInstalledPageWhenNoneLiesBesideTheExecutable) {
  test::ScratchDir prefix;
  const std::filesystem::path bin = prefix.path() / "bin";
  const std::filesystem::path docs = (bin / TOLVANE_DOC_FROM_BIN).lexically_normal();
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(docs);
  std::ofstream(docs / "Tolvane.html") << "<html></html>";
  EXPECT_EQ(HelpPagePath((bin / "tolvane").string(), "Tolvane.HLP"), docs / "Tolvane.html");
  std::ofstream(bin / "Tolvane.html") << "<html></html>";
  EXPECT_EQ(HelpPagePath((bin / "tolvane").string(), "Tolvane.HLP"), bin / "Tolvane.html");
}

}  // namespace
}  // namespace tolvane::qt::testing
