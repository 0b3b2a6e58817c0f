// The help command: the help file's page beside the executable, opened in the desktop's
// viewer at its contents, or a box from the viewer when it cannot be shown.
#include <QUrl>
#include <filesystem>
#include <fstream>

#include "qt_test_support.h"

namespace tolvane::qt::testing {
namespace {

// The first two flags set the scene and the last is the expected result. It is true just where the
// page exists and the viewer starts.
struct HelpCase {
  const char* name;
  bool pagePresent;
  bool viewerStarts;
  bool opened;
};

const HelpCase kHelp[] = {
    {"page and viewer", true, true, true},
    {"no page", false, true, false},
    {"no viewer", true, false, false},
};

TEST(HelpCommand, OpensThePageBesideTheExecutableOrSaysWhyNot) {
  OffscreenByDefault offscreen;
  // The process id in the name keeps test processes running at the same time out of each other's
  // directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tolvane-help-" + std::to_string(getpid()));
  const std::filesystem::path page = dir / "Tolvane.html";
  for (const HelpCase& c : kHelp) {
    SCOPED_TRACE(c.name);
    // Starts from an empty directory, or the page written by the first case would still be there
    // for "no page".
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The temporary stream is closed at the end of the statement, so the page is on disk before
    // the command looks for it.
    if (c.pagePresent) std::ofstream(page) << "<html></html>";

    QtApplication app((dir / "tolvane").string(), {});
    app.HelpFile = "Tolvane.HLP";
    app.SetTitle("Tolvane Version 1.2.0.12");
    std::vector<ShownBox> boxes;
    app.SetBoxAnswerer([&](const ShownBox& box) { boxes.push_back(box); });
    std::vector<QUrl> opened;
    // Stands in for the desktop: it records the address and answers whether a viewer started, so
    // no real viewer opens.
    app.Desktop().openUrl = [&](const QUrl& url) {
      opened.push_back(url);
      return c.viewerStarts;
    };

    app.HelpCommand(kHelpFinder, 0);

    const QUrl expected("file://" + QString::fromStdString(page.string()) + "#contents");
    // A missing page is noticed before the desktop is asked, so nothing is opened. With a page but
    // no viewer, the request is made once and then fails; both failures give the same box text.
    if (c.pagePresent) {
      EXPECT_EQ(opened, std::vector<QUrl>{expected});
    } else {
      EXPECT_TRUE(opened.empty());
    }
    if (c.opened) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, "ヘルプ ファイル " + page.string() + " を開けません");
      EXPECT_EQ(boxes[0].caption, "Tolvane Version 1.2.0.12");
      EXPECT_EQ(boxes[0].buttonCount, 1);
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tolvane::qt::testing
