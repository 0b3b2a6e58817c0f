// The help command on either backend: the help file's page beside the executable, else the
// one installed with the documentation, opened in the desktop's viewer, or a box saying
// which page could not be shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/backend_harness.h"
#include "tests/support/scratch_dir.h"
#include "text/cp932.h"

namespace tolvane::test {
namespace {

struct HelpCase {
  const char* name;
  bool pagePresent;
  bool viewerStarts;
  bool viewerFound;
  bool findsNothingOnceStarted;  // as xdg-open does on a desktop without a browser
  const char* says;              // after the page's path; nothing when the page opens
};

const char kNoViewer[] =
    " を表示するブラウザーが見つかりません。ブラウザーをインストールしてください";

const HelpCase kHelp[] = {
    {"page and viewer", true, true, true, false, nullptr},
    {"no page", false, true, true, false, " を開けません"},
    {"a viewer that fails", true, false, true, false, " を開けません"},
    {"no viewer at all", true, false, false, false, kNoViewer},
    {"a viewer that finds nothing once started", true, true, true, true, kNoViewer},
};

TEST(HelpCommand, OpensThePageBesideTheExecutableOrSaysWhyNot) {
  for (const HelpCase& c : kHelp) {
    SCOPED_TRACE(c.name);
    // Windows' viewer answers at its start, once and for all.
    if (c.findsNothingOnceStarted && !kQtBackend) continue;
    const ScratchDir dir;
    const std::filesystem::path page = dir.path() / "Tolvane.html";
    if (c.pagePresent) std::ofstream(page) << "<html></html>";

    BackendHarness harness(rtl::Cp932FromUtf8(ShownPath(dir.path() / kExecutableName)).value());
    TApplication& app = harness.App();
    app.HelpFile = "Tolvane.HLP";
    app.SetTitle("Tolvane Version 1.2.0.12");
    std::vector<OpenedPage> opened;
    harness.SetViewer(
        [&](const OpenedPage& asked) {
          opened.push_back(asked);
          return c.viewerStarts;
        },
        c.viewerFound);

    app.HelpCommand(kHelpFinder, 0);
    if (c.findsNothingOnceStarted) {
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_TRUE(harness.Boxes().empty());
      opened[0].foundNothing();
    }

    if (c.pagePresent) {
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_EQ(opened[0].path, ShownPath(page));
      // Qt's viewers are sent to the contents' anchor; on Windows they stand at the top.
      EXPECT_EQ(opened[0].fragment, kQtBackend ? "contents" : "");
    } else {
      EXPECT_TRUE(opened.empty());
    }
    const std::vector<AnsweredBox>& boxes = harness.Boxes();
    if (c.says == nullptr) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, "ヘルプ ファイル " + ShownPath(page) + c.says);
      EXPECT_EQ(boxes[0].caption, "Tolvane Version 1.2.0.12");
      EXPECT_EQ(boxes[0].buttonCount, 1);
    }
  }
}

struct PagePlace {
  const char* name;
  bool beside;
  bool installed;
  bool opensInstalled;
};

const PagePlace kPlaces[] = {
    {"only with the installed documentation", false, true, true},
    {"in both places", true, true, false},
};

TEST(HelpCommand, TakesTheInstalledPageWhereNoneLiesBesideTheExecutable) {
  for (const PagePlace& c : kPlaces) {
    SCOPED_TRACE(c.name);
    const ScratchDir prefix;
    const std::filesystem::path bin = prefix.path() / "bin";
    const std::filesystem::path docs = (bin / TOLVANE_DOC_FROM_BIN).lexically_normal();
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(docs);
    if (c.beside) std::ofstream(bin / "Tolvane.html") << "<html></html>";
    if (c.installed) std::ofstream(docs / "Tolvane.html") << "<html></html>";

    BackendHarness harness(rtl::Cp932FromUtf8(ShownPath(bin / kExecutableName)).value());
    TApplication& app = harness.App();
    app.HelpFile = "Tolvane.HLP";
    std::vector<OpenedPage> opened;
    harness.SetViewer([&](const OpenedPage& asked) {
      opened.push_back(asked);
      return true;
    });

    app.HelpCommand(kHelpFinder, 0);

    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].path, ShownPath((c.opensInstalled ? docs : bin) / "Tolvane.html"));
    EXPECT_TRUE(harness.Boxes().empty());
  }
}

}  // namespace
}  // namespace tolvane::test
