#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/frm_main.h"
#include "tests/app/frm_main_test_access.h"
#include "tests/app/window_driver.h"
#include "tests/support/scratch_dir.h"

namespace tolvane::test {

// A file whose version information is the program's.
std::filesystem::path ProgramVersionSource();
// A file whose version information has only another language's string table.
std::filesystem::path OtherVersionSource();

// The main window on the backend's real widgets (offscreen, or with no display), as the
// program entry creates it, opened by SetUp. The executable the application is told of lies
// in a folder of the test's own, so the settings file beside it is the test's too. Boxes are
// answered at once and recorded.
class MainWindowTest : public testing::Test {
 protected:
  // versionSource: the file the executable is, whose version information the window reads.
  // params: the command line after the program's own path; unholdable: parameters that
  // code page 932 could not hold.
  explicit MainWindowTest(const std::filesystem::path& versionSource = ProgramVersionSource(),
                          std::vector<AnsiString> params = {},
                          std::vector<std::string> unholdable = {});
  void SetUp() override { Open(); }
  // Creates the window: the version caption, the settings, the controls.
  void Open();

  void Type(const char* boxName, const std::string& utf8) { window_.Type(boxName, utf8); }
  std::string TextOf(const char* boxName) { return window_.TextOf(boxName); }
  std::string Caption(const char* name) { return window_.Caption(name); }
  void Click(const char* buttonName) { window_.Click(buttonName); }

  std::filesystem::path Executable() const;
  std::filesystem::path SettingsFile() const { return folder_.path() / "tolvane.ini"; }

  ScratchDir folder_;
  WindowDriver window_;
  TApplication& app_;
  std::vector<SeenBox>& boxes_;
  std::unique_ptr<TfrmMain> frmMain_;
  std::unique_ptr<TfrmMainTestAccess> access_;
};

}  // namespace tolvane::test
