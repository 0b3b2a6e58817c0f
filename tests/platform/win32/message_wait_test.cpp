// The wait of a synchronous call on Win32: a form's own message, posted from the worker,
// reaches the form while the wait runs. What every backend does is in tests/platform.
#include <memory>

#include "resources/main_form_design.h"
#include "tests/platform/gate.h"
#include "win32_test_support.h"

namespace tolvane::win32::testing {
namespace {

using MessageWait = Win32Fixture;

TEST_F(MessageWait, AFormsMessagePostedFromTheWorkerReachesItsHandlerDuringTheWait) {
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  const HWND window = WindowOf(*form);
  test::Gate handled;
  form->OnMessage = [&](std::uint32_t message, std::uintptr_t, std::intptr_t) {
    if (message == 0x8064) handled.Open();
  };
  bool jobSawHandling = false;
  app.MessageWait().RunDispatching([&] {
    PostMessageW(window, 0x8064, 1, 0x0203);
    jobSawHandling = handled.WaitOpen();
  });
  EXPECT_TRUE(jobSawHandling);
}

}  // namespace
}  // namespace tolvane::win32::testing
