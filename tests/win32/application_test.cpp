// The application object: its boxes, closing the window, the message loop and its end.
#include "resources/main_form_design.h"
#include "win32_test_support.h"

namespace tolvane::win32::testing {
namespace {

using Application = Win32Fixture;

// Runs the application object on real windows. Boxes are answered by a callback that records them,
// so a test can read caption, text and icon afterwards. The closing tests count calls of Terminate
// through a derived class, while the loop tests set up their messages or actions before Run,
// because Run comes back only when the application ends.
TEST_F(Application, BoxesAreModalWithOneOkButtonAndTheErrorBoxNamesTheApplication) {
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  form->Show();
  app.SetTitle(Cp932("間隔 60分で実行中．．．"));
  app.ShowMessage("Tolvane", Cp932("URLが指定されていません"));
  // The error box takes its caption from the title set above and adds a full stop to the message,
  // unlike ShowMessage, which shows its own caption and the text as given.
  app.ShowException(Cp932("Assertion failure (unitMain, line 88)"));
  // 0x80 is no character in code page 932. An error must still be shown, so the byte appears as
  // U+FFFD.
  app.ShowException("bad\x80");

  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].caption, "Tolvane");
  EXPECT_EQ(boxes[0].text, "URLが指定されていません");
  EXPECT_EQ(boxes[0].icon, BoxIcon::None);
  EXPECT_EQ(boxes[1].caption, "間隔 60分で実行中．．．");
  EXPECT_EQ(boxes[1].text, "Assertion failure (unitMain, line 88).");
  EXPECT_EQ(boxes[1].icon, BoxIcon::Stop);
  EXPECT_EQ(boxes[2].text, "bad\uFFFD.");
  for (const ShownBox& box : boxes) {
    EXPECT_EQ(box.buttonCount, 1);
    EXPECT_TRUE(box.modal);
  }
  // The window is usable again once the box is answered.
  EXPECT_TRUE(IsWindowEnabled(WindowOf(*form)));
}

TEST_F(Application, ABoxWithoutAVisibleWindowStillBlocksTheProgram) {
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  // The form was created but never shown, so there is no visible window to disable while the box
  // is up.
  app.ShowMessage("Tolvane", "x");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].modal);
}

// Counts the requests to end the message loop.
class CountingApplication : public Win32Application {
 public:
  using Win32Application::Win32Application;
  void Terminate() override {
    ++terminations;
    // The call is passed on, so that the application really ends as well as being counted.
    Win32Application::Terminate();
  }
  int terminations = 0;
};

class Closing : public ::testing::Test {
 protected:
  Closing() {
    app.SetBoxAnswerer([this](const ShownBox& box) { boxes.push_back(box); });
    form->Show();
  }

  // The order of these members matters: form is made by app, so app must be built before it and
  // destroyed after it. The constructor's body runs once all three exist.
  CountingApplication app{"C:\\Tolvane\\Tolvane.exe", {}};
  std::vector<ShownBox> boxes;
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
};

TEST_F(Closing, WithoutAHandlerTheWindowGoesAndTheApplicationEnds) {
  form->Close();
  EXPECT_FALSE(form->Visible());
  // Closing hides the window but does not destroy it; the handle stays valid while the form object
  // lives.
  EXPECT_TRUE(IsWindow(dynamic_cast<Win32Form&>(*form).Handle()));
  EXPECT_EQ(app.terminations, 1);
}

TEST_F(Closing, OnlyTheMainWindowEndsTheApplication) {
  // Neither window has been given to Run, so what sets form apart as the main window is that it
  // came first.
  std::unique_ptr<TForm> other = app.CreateForm(MainFormDesign());
  other->Show();
  other->Close();
  EXPECT_FALSE(other->Visible());
  EXPECT_EQ(app.terminations, 0);
  form->Close();
  EXPECT_EQ(app.terminations, 1);
}

TEST_F(Closing, TheHandlerDecidesAndAnErrorInItKeepsTheWindow) {
  struct Case {
    const char* name;
    std::function<void(TCloseAction&)> handler;
    bool closes;
    size_t boxes;
  };
  const Case cases[] = {
      {"free", [](TCloseAction& action) { EXPECT_EQ(action, TCloseAction::Free); }, true, 0},
      {"none", [](TCloseAction& action) { action = TCloseAction::None; }, false, 0},
      {"error", [](TCloseAction&) { throw Exception("no"); }, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    app.terminations = 0;
    // The first case leaves the window hidden, so it is shown again before each close.
    form->Show();
    form->OnClose = c.handler;
    form->Close();
    EXPECT_EQ(form->Visible(), !c.closes);
    EXPECT_EQ(app.terminations, c.closes ? 1 : 0);
    EXPECT_EQ(boxes.size(), c.boxes);
  }
}

TEST_F(Closing, TheCloseBoxAndAltF4EndTheMessageLoop) {
  for (const UINT request : {UINT{SC_CLOSE}, UINT{WM_CLOSE}}) {
    // A new application for each request, because one that has been terminated does not start its
    // loop again.
    Win32Application own("C:\\Tolvane\\Tolvane.exe", {});
    std::unique_ptr<TForm> main = own.CreateForm(MainFormDesign());
    int asked = 0;
    main->OnClose = [&](TCloseAction&) { ++asked; };
    const HWND window = dynamic_cast<Win32Form&>(*main).Handle();
    Later close([&] {
      if (request == SC_CLOSE) {
        // Posted rather than sent, so that the request goes through the message loop under test.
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

// Whether the main window is visible once the message loop runs.
bool VisibleInLoop(Win32Application& app, TForm& form) {
  bool visible = false;
  // The look is taken from inside the loop, before Terminate, because Run is what shows the
  // window.
  Later look([&] {
    visible = form.Visible();
    app.Terminate();
  });
  LoopGuard guard(app);
  EXPECT_EQ(app.Run(form), 0);
  return visible;
}

TEST_F(Application, RunShowsTheMainWindow) {
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  EXPECT_TRUE(VisibleInLoop(app, *form));
}

TEST_F(Application, RunLeavesTheMainWindowHiddenWhenToldTo) {
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  app.ShowMainForm = false;
  EXPECT_FALSE(VisibleInLoop(app, *form));
}

TEST_F(Application, ATerminatedApplicationDoesNotStartItsLoop) {
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  // Nothing later would end the loop, so Run must notice that the end was already asked for.
  app.Terminate();
  LoopGuard guard(app);
  EXPECT_EQ(app.Run(*form), 0);
}

TEST_F(Application, AnErrorInAHandlerRaisedByAMessageIsReportedAndTheLoopGoesOn) {
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  app.ShowMainForm = false;
  int messages = 0;
  form->OnMessage = [&](std::uint32_t message, std::uintptr_t, std::intptr_t) {
    if (message != 0x8064) return;
    // The first message fails and only the second ends the loop, so Run can return normally only
    // if the loop outlived the error. A standard exception is reported like the program's own.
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
