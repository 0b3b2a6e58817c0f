// A start asked minimised on Win32: the application made to start iconic. What every
// backend does on minimising and restoring is in tests/backend.
#include "resources/main_form_design.h"
#include "win32_test_support.h"

namespace tolvane::win32::testing {
namespace {

TEST(StartMinimised, AStartAskedMinimisedMinimisesAsTheLoopStartsUnlessTheFormIsNotToBeShown) {
  for (const bool showMainForm : {true, false}) {
    SCOPED_TRACE(showMainForm);
    Win32Application app("C:\\Tolvane\\Tolvane.exe", {"/I5"}, true);
    std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
    app.ShowMainForm = showMainForm;
    int minimised = 0;
    app.OnMinimize = [&] { ++minimised; };
    bool visible = true;
    Later look([&] {
      visible = form->Visible() && !IsIconic(dynamic_cast<Win32Form&>(*form).Handle());
      app.Terminate();
    });
    LoopGuard guard(app);
    EXPECT_EQ(app.Run(*form), 0);
    EXPECT_EQ(minimised, showMainForm ? 1 : 0);
    EXPECT_FALSE(visible);
  }
}

}  // namespace
}  // namespace tolvane::win32::testing
