/*
 * Starts automatic registration, deletes the executable from disk, then stops and closes. The
 * caption, the title and the button's text must come out as if the file were still there, without
 * any message box.
 */
#include <filesystem>
#include <string>

#include "tests/app/main_window_fixture.h"
#include "tests/support/loopback_server.h"

namespace tolvane::test {
namespace {

const std::string kVersionCaption = std::string("Tolvane Version ") + TOLVANE_PROJECT_VERSION +
                                    " Copyright (C) 2026 The Tolvane developers";

// The executable removed while the program runs, as an uninstall or an upgrade does.
class RemovedExecutableTest : public MainWindowTest {
 protected:
  // A file that was not there also fails, so the test cannot pass without a removal.
  void RemoveExecutable() { ASSERT_TRUE(std::filesystem::remove(Executable())); }
};

TEST_F(RemovedExecutableTest, StopAndCloseStillWork) {
  LoopbackServer server(LoopbackServer::Respond("HTTP/1.0 200 OK\r\n\r\n203.0.113.7,abc"));
  frmMain_->Form().Show();
  Type("comboCheckURL", server.BaseUrl() + "/r.cgi");
  Type("comboUserName", "alice");
  Click("cmdRunAuto");
  // Between the two clicks of the same button: the start still has the file, the stop does not.
  RemoveExecutable();
  Click("cmdRunAuto");
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(window_.WindowTitle(), kVersionCaption);
  EXPECT_EQ(app_.Title(), kVersionCaption);
  EXPECT_EQ(Caption("cmdRunAuto"), "開始");
  frmMain_->Form().Close();
  EXPECT_FALSE(window_.WindowVisible());
  EXPECT_TRUE(std::filesystem::exists(SettingsFile()));
}

}  // namespace
}  // namespace tolvane::test
