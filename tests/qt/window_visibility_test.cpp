// A start asked minimised on Qt: -iconic among the parameters. What every backend does on
// minimising and restoring is in tests/backend.
#include <QMainWindow>
#include <QTimer>

#include "qt_test_support.h"
#include "resources/main_form_design.h"

namespace tolvane::qt::testing {
namespace {

// What the message loop has done by the time it runs.
struct LoopStart {
  int minimised = 0;
  bool visible = false;
};

LoopStart StartOf(QtApplication& app, TForm& form) {
  LoopStart start;
  app.OnMinimize = [&start] { ++start.minimised; };
  QTimer::singleShot(0, [&] {
    start.visible = form.Visible() && !dynamic_cast<QtForm&>(form).Window().isMinimized();
    app.Terminate();
  });
  LoopGuard guard;
  EXPECT_EQ(app.Run(form), 0);
  return start;
}

TEST(StartMinimised, IconicMinimisesAsTheLoopStartsUnlessTheFormIsNotToBeShown) {
  OffscreenByDefault offscreen;
  for (const bool showMainForm : {true, false}) {
    SCOPED_TRACE(showMainForm);
    QtApplication app("/opt/tolvane/tolvane", {"/I5", "-iconic", "/Nalice"});
    EXPECT_EQ(app.Params(), (std::vector<AnsiString>{"/I5", "/Nalice"}));
    std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
    app.ShowMainForm = showMainForm;
    const LoopStart start = StartOf(app, *form);
    EXPECT_EQ(start.minimised, showMainForm ? 1 : 0);
    EXPECT_FALSE(start.visible);
  }
}

}  // namespace
}  // namespace tolvane::qt::testing
