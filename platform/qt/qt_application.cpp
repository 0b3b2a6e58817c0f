#include "platform/qt/qt_application.h"

#include <filesystem>

#include "platform/qt/qt_form.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_timer.h"
#include "platform/rtl/cp932.h"

namespace tolvane::qt {

namespace {

AnsiString RunningExecutable(const char* argv0) {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return path.string();
  return std::filesystem::absolute(argv0, error).string();
}

std::vector<AnsiString> ParamsOf(int argc, char** argv) {
  std::vector<AnsiString> params;
  for (int i = 1; i < argc; ++i) params.push_back(rtl::Cp932FromUtf8(argv[i]).value_or(argv[i]));
  return params;
}

// QApplication keeps references to these for its whole life.
int testArgc = 1;
char testProgramName[] = "tolvane";
char* testArgv[] = {testProgramName, nullptr};

}  // namespace

QtApplication::QtApplication(int& argc, char** argv)
    : QtApplication(RunningExecutable(argv[0]), ParamsOf(argc, argv), argc, argv) {}

QtApplication::QtApplication(AnsiString exeName, std::vector<AnsiString> params)
    : QtApplication(std::move(exeName), std::move(params), testArgc, testArgv) {}

QtApplication::QtApplication(AnsiString exeName, std::vector<AnsiString> params, int& argc,
                             char** argv)
    : TApplication(std::move(exeName), std::move(params)), wait_([this] { QuitWhenIdle(); }) {
  if (QCoreApplication::instance() == nullptr) {
    ownApplication_ = std::make_unique<QApplication>(argc, argv);
  }
  // Hidden windows and closed boxes do not end the program; only Terminate does.
  QApplication::setQuitOnLastWindowClosed(false);
}

QtApplication::~QtApplication() = default;

std::unique_ptr<TForm> QtApplication::CreateForm(const FormDesign& design) {
  return std::make_unique<QtForm>(*this, design);
}

std::unique_ptr<TTimer> QtApplication::CreateTimer() { return std::make_unique<QtTimer>(*this); }

void QtApplication::ShowMessage(const AnsiString& caption, const AnsiString& text) {
  ShowOkBox(ShownFromAnsi(caption), ShownFromAnsi(text), QMessageBox::NoIcon, answerer_);
}

void QtApplication::ShowException(const AnsiString& message) {
  ShowOkBox(ShownFromAnsi(title_), ShownFromAnsi(message + "."), QMessageBox::Critical, answerer_);
}

int QtApplication::Run(TForm& mainForm) {
  if (terminated_) return 0;
  if (ShowMainForm) mainForm.Show();
  running_ = true;
  const int result = QApplication::exec();
  running_ = false;
  return result;
}

void QtApplication::Terminate() {
  terminated_ = true;
  QuitWhenIdle();
}

// Exiting would end every running event loop at once, a wait's included.
void QtApplication::QuitWhenIdle() {
  if (terminated_ && running_ && !wait_.Waiting()) QCoreApplication::exit(0);
}

}  // namespace tolvane::qt
