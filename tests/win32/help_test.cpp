// The help command: the help file's page beside the executable, opened in its viewer, or
// a box saying which page could not be shown.
#include <filesystem>
#include <fstream>

#include "win32_test_support.h"

namespace tolvane::win32::testing {
namespace {

struct HelpCase {
  const char* name;
  bool pagePresent;
  bool viewerStarts;
  // True when the page opens without a box. A viewer that fails to start still counts as not
  // opened, although the page was handed to it.
  bool opened;
};

const HelpCase kHelp[] = {
    {"page and viewer", true, true, true},
    {"no page", false, true, false},
    {"no viewer", true, false, false},
};

TEST(HelpCommand, OpensThePageBesideTheExecutableOrSaysWhyNot) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::current_path() / (L"help-" + std::to_wstring(GetCurrentProcessId()));
  const std::filesystem::path page = dir / L"Tolvane.html";
  for (const HelpCase& c : kHelp) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder; otherwise the first case's page would still be there
    // for "no page".
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the page is fully written
    // before the command looks for it.
    if (c.pagePresent) std::ofstream(page) << "<html></html>";

    Win32Application app(AnsiFromShown((dir / L"Tolvane.exe").wstring()), {});
    app.HelpFile = "Tolvane.HLP";
    app.SetTitle("Tolvane Version 1.2.0.12");
    std::vector<ShownBox> boxes;
    app.SetBoxAnswerer([&](const ShownBox& box) { boxes.push_back(box); });
    std::vector<std::wstring> opened;
    // The path is recorded before the answer is given, so "no viewer" expects both an entry here
    // and a box.
    app.Desktop().openDocument = [&](const std::wstring& path) {
      opened.push_back(path);
      return c.viewerStarts;
    };

    app.HelpCommand(kHelpFinder, 0);

    if (c.pagePresent) {
      EXPECT_EQ(opened, std::vector<std::wstring>{page.wstring()});
    } else {
      EXPECT_TRUE(opened.empty());
    }
    if (c.opened) {
      EXPECT_TRUE(boxes.empty());
    } else {
      // Stops the test here on a wrong count, so that boxes[0] is never read from an empty list.
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, "ヘルプ ファイル " + Utf8(page.wstring()) + " を開けません");
      EXPECT_EQ(boxes[0].caption, "Tolvane Version 1.2.0.12");
      EXPECT_EQ(boxes[0].buttonCount, 1);
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tolvane::win32::testing
