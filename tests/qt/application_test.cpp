// The application object: its boxes, closing the window, the message loop and the
// command line.
#include <QFontMetrics>
#include <QMainWindow>
#include <QStyle>
#include <QTimer>
#include <filesystem>

#include "qt_test_support.h"
#include "resources/main_form_design.h"

namespace tolvane::qt::testing {
namespace {

using Application = QtFixture;

// ShowMessage is given its caption, while ShowException takes the caption from the application
// title and adds a full stop to the text. The four calls make three boxes, because SetTitle only
// supplies the caption for the two error boxes.
TEST_F(Application, BoxesAreModalWithOneOkButtonAndTheErrorBoxNamesTheApplication) {
  app.SetTitle(Cp932("間隔 60分で実行中．．．"));
  app.ShowMessage("Tolvane", Cp932("URLが指定されていません"));
  app.ShowException(Cp932("Assertion failure (unitMain, line 88)"));
  app.ShowException("bad\x80");

  // This has to be an assertion that stops the test, since the lines below index the vector and
  // would read past its end if a box were missing.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].caption, "Tolvane");
  EXPECT_EQ(boxes[0].text, "URLが指定されていません");
  EXPECT_EQ(boxes[0].icon, QMessageBox::NoIcon);
  EXPECT_EQ(boxes[1].caption, "間隔 60分で実行中．．．");
  EXPECT_EQ(boxes[1].text, "Assertion failure (unitMain, line 88).");
  EXPECT_EQ(boxes[1].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes[2].text, "bad\uFFFD.");
  for (const ShownBox& box : boxes) {
    EXPECT_EQ(box.buttonCount, 1);
    EXPECT_TRUE(box.modal);
  }
}

// A short text must not cut the caption on the title bar ("Tolvane" shown as "T…").
TEST_F(Application, BoxesAreWideEnoughForTheirCaption) {
  app.SetTitle(Cp932("間隔 60分で実行中．．．"));
  app.ShowMessage("Tolvane", Cp932("間隔が異常です"));
  app.ShowException("x");
  ASSERT_EQ(boxes.size(), 2u);
  // Both captions are measured in the application's font, and the 100 pixels come on top of the
  // text. The error box holds just "x.", so its width cannot come from its text and must follow
  // the title.
  const QFontMetrics metrics(QApplication::font());
  EXPECT_GE(boxes[0].width, metrics.horizontalAdvance("Tolvane") + 100);
  EXPECT_GE(boxes[1].width, metrics.horizontalAdvance("間隔 60分で実行中．．．") + 100);
}

// Counts the requests to end the message loop.
class CountingApplication : public QtApplication {
 public:
  using QtApplication::QtApplication;
  // Overrides the virtual method, so a call made from inside the base class is counted too. It
  // must still forward to the base, or Run would not end in the test that closes the window from
  // within the loop.
  void Terminate() override {
    ++terminations;
    QtApplication::Terminate();
  }
  int terminations = 0;
};

// A fixture of its own, since these tests need the counting application. The constructor body runs
// after the members below are built, so the form already exists when it is shown.
class Closing : public ::testing::Test {
 protected:
  Closing() {
    app.SetBoxAnswerer([this](const ShownBox& box) { boxes.push_back(box); });
    form->Show();
  }

  // Members are built in this order and destroyed in reverse: the form is made by app and
  // therefore has to come after it, and it is gone before app is.
  OffscreenByDefault offscreen;
  CountingApplication app{"/opt/tolvane/tolvane", {}};
  std::vector<ShownBox> boxes;
  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
};

TEST_F(Closing, WithoutAHandlerTheWindowGoesAndTheApplicationEnds) {
  form->Close();
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(app.terminations, 1);
}

// The fixture's form was created and shown before this second one, which comes from the same
// design. Closing the second hides it without a termination; closing the first then gives exactly
// one.
TEST_F(Closing, OnlyTheMainWindowEndsTheApplication) {
  std::unique_ptr<TForm> other = app.CreateForm(MainFormDesign());
  other->Show();
  other->Close();
  EXPECT_FALSE(other->Visible());
  EXPECT_EQ(app.terminations, 0);
  form->Close();
  EXPECT_EQ(app.terminations, 1);
}

// OnClose receives the action by reference, already set to Free. Leaving it alone closes the
// window, setting None keeps it, and a throw keeps it as well and puts up one error box.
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
    // The cases share one form and one application. The "free" case leaves the window hidden and
    // the count at 1, so both are reset and the form is shown again before the next handler is
    // tried.
    boxes.clear();
    app.terminations = 0;
    form->Show();
    form->OnClose = c.handler;
    form->Close();
    EXPECT_EQ(form->Visible(), !c.closes);
    EXPECT_EQ(app.terminations, c.closes ? 1 : 0);
    EXPECT_EQ(boxes.size(), c.boxes);
  }
}

TEST_F(Closing, TheCloseBoxEndsTheMessageLoop) {
  int asked = 0;
  form->OnClose = [&](TCloseAction&) { ++asked; };
  // Closes the Qt window itself instead of calling TForm::Close, so the request arrives as a close
  // event. The zero timer delays it until Run is handling events.
  QTimer::singleShot(0, [this] { dynamic_cast<QtForm&>(*form).Window().close(); });
  LoopGuard guard;
  EXPECT_EQ(app.Run(*form), 0);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(form->Visible());
}

// Whether the main window is visible once the message loop runs.
bool VisibleInLoop(QtApplication& app, TForm& form) {
  bool visible = false;
  // The timer is set before Run but fires inside it, so visibility is sampled while the loop is
  // running. Terminate then makes Run return 0; without it the loop would have no reason to end
  // here.
  QTimer::singleShot(0, [&] {
    visible = form.Visible();
    app.Terminate();
  });
  LoopGuard guard;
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
  // Terminate comes before Run, so the request has to be remembered. No later event in this test
  // asks the loop to end, so Run must return 0 by itself.
  app.Terminate();
  LoopGuard guard;
  EXPECT_EQ(app.Run(*form), 0);
}

TEST(QtApplicationCommandLine, ParamsAreInCodePage932LessIconicAndTheUnholdableApart) {
  OffscreenByDefault offscreen;
  char program[] = "tolvane";
  char interval[] = "/I";
  char five[] = "5";
  char name[] = "ユーザー";
  char notUtf8[] = "\xff\xfe";
  char emoji[] = "😀";
  char iconic[] = "-iconic";
  // The closing null is not counted in argc, which is why eight entries go with a count of 7. The
  // strings are writable arrays because argv is made of char pointers, and they are declared
  // before app because QApplication needs argc and argv to stay valid as long as it lives.
  char* argv[] = {program, interval, five, name, iconic, notUtf8, emoji, nullptr};
  int argc = 7;
  QtApplication app(argc, argv);
  const std::vector<AnsiString> expected = {"/I", "5", Cp932("ユーザー")};
  EXPECT_EQ(app.Params(), expected);
  // Arguments that code page 932 cannot hold keep their original bytes and order. One is not valid
  // UTF-8 and the other is a valid character without a code there; neither appears in Params.
  EXPECT_EQ(app.UnholdableParams(), (std::vector<std::string>{"\xff\xfe", "😀"}));
  // The executable's path comes from the running process, not from argv[0], which is just
  // "tolvane" here.
  EXPECT_EQ(app.ExeName(), std::filesystem::canonical("/proc/self/exe").string());
}

TEST(QtApplicationCommandLine, QtsOwnOptionsAreNotParams) {
  OffscreenByDefault offscreen;
  // The application reads its parameters only from a QApplication of its own making.
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  char program[] = "tolvane";
  char style[] = "-style";
  char fusion[] = "fusion";
  char name[] = "/Nalice";
  char* argv[] = {program, style, fusion, name, nullptr};
  int argc = 4;
  // QApplication removes the options it understands from argc and argv, here "-style" and its
  // value. "/Nalice" is what remains, and the style check below proves that the option took effect
  // and was not merely dropped.
  QtApplication app(argc, argv);
  EXPECT_EQ(app.Params(), std::vector<AnsiString>{"/Nalice"});
  EXPECT_EQ(QApplication::style()->name(), "fusion");
}

}  // namespace
}  // namespace tolvane::qt::testing
