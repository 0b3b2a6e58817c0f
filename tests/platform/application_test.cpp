// The application object on either backend: its boxes, closing the window and the message
// loop.
#include <gtest/gtest.h>

#include "resources/main_form_design.h"
#include "tests/platform/backend_harness.h"
#include "text/cp932.h"

namespace tolvane::test {
namespace {

// Code page 932 bytes of a UTF-8 literal.
AnsiString Cp932(const std::string& utf8) { return rtl::Cp932FromUtf8(utf8).value(); }

// Shares one real application per test. harness comes first because members are initialised in the
// order they are declared, and app and boxes are references into it. The boxes arrive in UTF-8,
// while what the tests hand to the application is code page 932.
class Application : public ::testing::Test {
 protected:
  BackendHarness harness;
  TApplication& app = harness.App();
  std::vector<AnsweredBox>& boxes = harness.Boxes();
};

TEST_F(Application, BoxesAreModalWithOneOkButtonAndTheErrorBoxNamesTheApplication) {
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  form->Show();
  // The title set here is what the two error boxes carry as their caption; ShowMessage brings a
  // caption of its own.
  app.SetTitle(Cp932("間隔 60分で実行中．．．"));
  app.ShowMessage("Tolvane", Cp932("URLが指定されていません"));
  app.ShowException(Cp932("Assertion failure (unitMain, line 88)"));
  app.ShowException("bad\x80");

  // Fatal, because the lines below index three boxes.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].caption, "Tolvane");
  EXPECT_EQ(boxes[0].text, "URLが指定されていません");
  EXPECT_EQ(boxes[0].icon, BoxIcon::None);
  EXPECT_EQ(boxes[1].caption, "間隔 60分で実行中．．．");
  EXPECT_EQ(boxes[1].text, "Assertion failure (unitMain, line 88).");
  EXPECT_EQ(boxes[1].icon, BoxIcon::Stop);
  // The byte 0x80 stands for no character in code page 932, so it is shown as U+FFFD, and the full
  // stop still follows.
  EXPECT_EQ(boxes[2].text, "bad\uFFFD.");
  for (const AnsweredBox& box : boxes) {
    EXPECT_EQ(box.buttonCount, 1);
    EXPECT_TRUE(box.modal);
  }
  // The window is usable again once the box is answered.
  EXPECT_TRUE(harness.Enabled(*form));
}

// A Japanese window asks in Japanese, whatever the language of the system's own boxes.
TEST_F(Application, BoxesNameTheirButtonsInJapanese) {
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  form->Show();
  app.ShowMessage("Tolvane", Cp932("間隔が異常です"));
  // Must come before the question: the box is answered as soon as it is shown, so AskYesNo returns
  // with the answer already set.
  harness.AnswerYesNo(false);
  EXPECT_FALSE(app.AskYesNo("Tolvane", Cp932("設定を保存せずに終了しますか?")));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(boxes[1].buttons, (std::vector<std::string>{"はい(&Y)", "いいえ(&N)"}));
}

// The form is made but not shown, so the box has no visible window to belong to and must be modal
// all the same.
TEST_F(Application, ABoxWithoutAVisibleWindowStillBlocksTheProgram) {
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  app.ShowMessage("Tolvane", "x");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].modal);
}

class Closing : public Application {
 protected:
  // form is initialised before this body runs, so it can be shown here. It is also destroyed
  // before the harness in the base class, and so before its application.
  Closing() { form->Show(); }

  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
};

TEST_F(Closing, WithoutAHandlerTheWindowGoesAndTheApplicationEnds) {
  form->Close();
  EXPECT_FALSE(form->Visible());
  EXPECT_TRUE(harness.StillThere(*form));
  // The count rises with the request to end the loop, so no loop has to run for it.
  EXPECT_EQ(harness.Terminations(), 1);
}

TEST_F(Closing, OnlyTheMainWindowEndsTheApplication) {
  std::unique_ptr<TForm> other = app.CreateForm(MainFormDesign());
  other->Show();
  other->Close();
  EXPECT_FALSE(other->Visible());
  EXPECT_EQ(harness.Terminations(), 0);
  form->Close();
  EXPECT_EQ(harness.Terminations(), 1);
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
  // The cases share one window and run in order. Each shows the window again, since "free" has
  // hidden it, and clears the boxes of the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    const int terminationsBefore = harness.Terminations();
    form->Show();
    form->OnClose = c.handler;
    form->Close();
    EXPECT_EQ(form->Visible(), !c.closes);
    // Terminations add up over the cases, so the difference is compared: "free" raises the count
    // by 1, and "none" and "error" leave it there.
    EXPECT_EQ(harness.Terminations() - terminationsBefore, c.closes ? 1 : 0);
    EXPECT_EQ(boxes.size(), c.boxes);
  }
}

// Whether the main window is visible once the message loop runs.
bool VisibleInLoop(BackendHarness& harness, TForm& form) {
  bool visible = false;
  // Queued before Run, which does not return until the loop ends. The action reads the visibility
  // from inside the loop and then ends it, so visible is still in scope when it is written.
  harness.Later([&] {
    visible = form.Visible();
    harness.App().Terminate();
  });
  BackendHarness::LoopGuard guard(harness);
  EXPECT_EQ(harness.App().Run(form), 0);
  return visible;
}

TEST_F(Application, RunShowsTheMainWindow) {
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  EXPECT_TRUE(VisibleInLoop(harness, *form));
}

TEST_F(Application, RunLeavesTheMainWindowHiddenWhenToldTo) {
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  // Run reads this when it starts, so it is set beforehand.
  app.ShowMainForm = false;
  EXPECT_FALSE(VisibleInLoop(harness, *form));
}

TEST_F(Application, ATerminatedApplicationDoesNotStartItsLoop) {
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
  // The request comes before there is a loop to end. Run must remember it and return 0 at once;
  // otherwise the guard ends the loop after ten seconds.
  app.Terminate();
  BackendHarness::LoopGuard guard(harness);
  EXPECT_EQ(app.Run(*form), 0);
}

}  // namespace
}  // namespace tolvane::test
