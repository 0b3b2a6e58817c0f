// The desktop's viewer on Linux: xdg-open started with the page, and its word, given only by
// its exit status, that it found nothing to show the page with.
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/qt/qt_desktop.h"
#include "qt_test_support.h"
#include "tests/support/scratch_dir.h"

namespace tolvane::qt::testing {
namespace {

// PATH holds only a folder of the test's own for as long as this lives.
class OwnPath {
 public:
  explicit OwnPath(const std::filesystem::path& folder) : saved_(std::getenv("PATH")) {
    setenv("PATH", folder.c_str(), 1);
  }
  ~OwnPath() { setenv("PATH", saved_.c_str(), 1); }
  OwnPath(const OwnPath&) = delete;
  OwnPath& operator=(const OwnPath&) = delete;

 private:
  std::string saved_;
};

class XdgOpen : public QtFixture {
 protected:
  // An xdg-open that keeps what it was asked to open and exits with status.
  void PutXdgOpen(int status) {
    const std::filesystem::path script = folder.path() / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << asked.string() << "'\nexit "
                          << status << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }

  std::string Asked() const {
    std::ifstream in(asked);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  test::ScratchDir folder;
  std::filesystem::path asked = folder.path() / "asked";
  const QUrl page = QUrl::fromLocalFile("/usr/share/doc/tolvane/Tolvane.html#contents");
};

TEST_F(XdgOpen, ThatFindsNoBrowserSaysSoOnceItHasEnded) {
  PutXdgOpen(3);
  const OwnPath path(folder.path());
  QEventLoop loop;
  bool foundNothing = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
  guard.start(10000);
  ASSERT_TRUE(RealDesktop().openUrl(page, [&] {
    foundNothing = true;
    loop.exit(0);
  }));
  EXPECT_EQ(loop.exec(), 0) << "xdg-open's end was never reported";
  EXPECT_TRUE(foundNothing);
  EXPECT_EQ(Asked(), page.toString(QUrl::FullyEncoded).toStdString());
}

TEST_F(XdgOpen, ThatIsNotThereStartsNothing) {
  const OwnPath path(folder.path());
  bool foundNothing = false;
  EXPECT_FALSE(RealDesktop().openUrl(page, [&] { foundNothing = true; }));
  EXPECT_FALSE(foundNothing);
}

}  // namespace
}  // namespace tolvane::qt::testing
