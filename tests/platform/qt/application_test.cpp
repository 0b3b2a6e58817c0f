// The application object on Qt: the boxes' width, the window's close box and the command
// line. What every backend does is in tests/platform.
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

// A short text must not cut the caption on the title bar ("Tolvane" shown as "T…").
TEST_F(Application, BoxesAreWideEnoughForTheirCaption) {
  app.SetTitle(Cp932("間隔 60分で実行中．．．"));
  app.ShowMessage("Tolvane", Cp932("間隔が異常です"));
  app.ShowException("x");
  ASSERT_EQ(boxes.size(), 2u);
  const QFontMetrics metrics(QApplication::font());
  EXPECT_GE(boxes[0].width, metrics.horizontalAdvance("Tolvane") + 100);
  EXPECT_GE(boxes[1].width, metrics.horizontalAdvance("間隔 60分で実行中．．．") + 100);
}

class Closing : public QtFixture {
 protected:
  Closing() { form->Show(); }

  std::unique_ptr<TForm> form = app.CreateForm(MainFormDesign());
};

TEST_F(Closing, TheCloseBoxEndsTheMessageLoop) {
  int asked = 0;
  form->OnClose = [&](TCloseAction&) { ++asked; };
  QTimer::singleShot(0, [this] { dynamic_cast<QtForm&>(*form).Window().close(); });
  LoopGuard guard;
  EXPECT_EQ(app.Run(*form), 0);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(form->Visible());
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
  char* argv[] = {program, interval, five, name, iconic, notUtf8, emoji, nullptr};
  int argc = 7;
  QtApplication app(argc, argv);
  const std::vector<AnsiString> expected = {"/I", "5", Cp932("ユーザー")};
  EXPECT_EQ(app.Params(), expected);
  EXPECT_EQ(app.UnholdableParams(), (std::vector<std::string>{"\xff\xfe", "😀"}));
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
  QtApplication app(argc, argv);
  EXPECT_EQ(app.Params(), std::vector<AnsiString>{"/Nalice"});
  EXPECT_EQ(QApplication::style()->name(), "fusion");
}

}  // namespace
}  // namespace tolvane::qt::testing
