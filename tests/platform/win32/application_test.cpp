// The application object on Win32: the close box and Alt+F4, and an error in a handler of a
// window message. What every backend does is in tests/platform.
#include "resources/main_form_design.h"
#include "win32_test_support.h"

namespace tolvane::win32::testing {
namespace {

// A close box click arrives as WM_SYSCOMMAND with SC_CLOSE, which Windows' default handling turns
// into WM_CLOSE; the second pass posts WM_CLOSE directly. Either way OnClose must run exactly
// once, the form must end hidden and Run must return 0. Each pass builds its own application,
// because the first one's loop has ended.
TEST(Closing, TheCloseBoxAndAltF4EndTheMessageLoop) {
  for (const UINT request : {UINT{SC_CLOSE}, UINT{WM_CLOSE}}) {
    Win32Application own("C:\\Tolvane\\Tolvane.exe", {});
    std::unique_ptr<TForm> main = own.CreateForm(MainFormDesign());
    int asked = 0;
    main->OnClose = [&](TCloseAction&) { ++asked; };
    const HWND window = dynamic_cast<Win32Form&>(*main).Handle();
    Later close([&] {
      if (request == SC_CLOSE) {
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      } else {
        PostMessageW(window, WM_CLOSE, 0, 0);
      }
    });
    LoopGuard guard(own);
    EXPECT_EQ(own.Run(*main), 0);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(main->Visible());
  }
}

using Application = Win32Fixture;

// Both messages are queued before Run starts, so they arrive in order: the first throws, the
// second ends the loop. A count of 2 shows that the error did not stop dispatching.
TEST_F(Application, AnErrorInAHandlerRaisedByAMessageIsReportedAndTheLoopGoesOn) {
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  app.ShowMainForm = false;
  int messages = 0;
  form->OnMessage = [&](std::uint32_t message, std::uintptr_t, std::intptr_t) {
    if (message != 0x8064) return;
    if (++messages == 1) throw std::runtime_error("lost");
    app.Terminate();
  };
  PostMessageW(WindowOf(*form), 0x8064, 1, 0x0203);
  PostMessageW(WindowOf(*form), 0x8064, 1, 0x0203);
  LoopGuard guard(app);
  EXPECT_EQ(app.Run(*form), 0);
  EXPECT_EQ(messages, 2);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "lost.");
}

}  // namespace
}  // namespace tolvane::win32::testing
