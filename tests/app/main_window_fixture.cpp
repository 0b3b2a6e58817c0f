/*
 * Prepares what the main window needs before it can exist: an executable under the program's name
 * in the test's scratch folder, a driver given that path, and the application's title and help
 * file. The constructor stops there and Open creates the form, so a test can write its settings
 * file in between.
 */
#include "tests/app/main_window_fixture.h"

#include <filesystem>

#include "resources/texts.h"
#include "text/cp932.h"

namespace tolvane::test {

namespace {

#if defined(_WIN32)
// Windows reads version information from the executable's resources: a copy of a small
// program that carries them stands for it.
constexpr char kExecutableName[] = "tolvane.exe";

void PlaceExecutable(const std::filesystem::path& source, const std::filesystem::path& place) {
  std::filesystem::copy_file(source, place);
}
#else
constexpr char kExecutableName[] = "tolvane";

void PlaceExecutable(const std::filesystem::path& source, const std::filesystem::path& place) {
  std::filesystem::create_symlink(source, place);
}
#endif

AnsiString PlacedExecutable(const ScratchDir& folder, const std::filesystem::path& source) {
  const std::filesystem::path place = folder.path() / kExecutableName;
  // Made absolute because a relative symlink target would be resolved from the scratch folder, not
  // from the working directory.
  PlaceExecutable(std::filesystem::absolute(source), place);
  // value() throws if code page 932 cannot hold the scratch folder's path.
  return rtl::Cp932FromUtf8(ShownPath(place)).value();
}

}  // namespace

#if defined(_WIN32)
std::filesystem::path ProgramVersionSource() { return TOLVANE_FORM_VERSION_PROGRAM; }
std::filesystem::path OtherVersionSource() { return TOLVANE_FORM_VERSION_OTHER; }
#else
std::filesystem::path ProgramVersionSource() {
  // The running test program itself, so its own version information is what the window reads.
  return std::filesystem::read_symlink("/proc/self/exe");
}
std::filesystem::path OtherVersionSource() { return TOLVANE_VERSION_FIXTURE_OTHER; }
#endif

// Relies on the member order in the header: folder_ exists before window_ is built from it, and
// app_ and boxes_ refer into window_.
MainWindowTest::MainWindowTest(const std::filesystem::path& versionSource,
                               std::vector<AnsiString> params, std::vector<std::string> unholdable)
    : window_(PlacedExecutable(folder_, versionSource), std::move(params), std::move(unholdable)),
      app_(window_.App()),
      boxes_(window_.Boxes()) {
  app_.HelpFile = texts::kHelpFile;
  app_.SetTitle(texts::kApplicationTitle);
}

void MainWindowTest::Open() {
  frmMain_ = std::make_unique<TfrmMain>(app_);
  access_ = std::make_unique<TfrmMainTestAccess>(*frmMain_);
  window_.Attach(frmMain_->Form());
}

std::filesystem::path MainWindowTest::Executable() const {
  return folder_.path() / kExecutableName;
}

}  // namespace tolvane::test
