// TApplication on Qt Widgets; each subject beyond the loop has a qt_*.cpp of its own.
#include "platform/qt/qt_application.h"

#include <QEvent>
#include <QFile>
#include <QSessionManager>
#include <algorithm>

#include "platform/command_line.h"
#include "platform/help_page.h"
#include "platform/qt/qt_form.h"
#include "platform/qt/qt_help.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_timer.h"

namespace tolvane::qt {

namespace {

constexpr char kUnit[] = "platform/qt/qt_application";
constexpr char kIconicSwitch[] = "-iconic";

AnsiString RunningExecutable(const char* argv0) {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return path.string();
  return std::filesystem::absolute(argv0, error).string();
}

// Creates the QApplication unless one exists.
std::unique_ptr<QApplication> OwnApplication(int& argc, char** argv) {
  if (QCoreApplication::instance() != nullptr) return nullptr;
  return std::make_unique<QApplication>(argc, argv);
}

// QApplication keeps references to these for its whole life.
int testArgc = 1;
char testProgramName[] = "tolvane";
char* testArgv[] = {testProgramName, nullptr};

}  // namespace

// Tells the application when the main window's state changes, whoever changed it.
class QtApplication::WindowStateWatch : public QObject {
 public:
  explicit WindowStateWatch(QtApplication& application) : application_(application) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange) application_.MainWindowStateChanged();
    return QObject::eventFilter(watched, event);
  }

 private:
  QtApplication& application_;
};

QtApplication::QtApplication(int& argc, char** argv)
    : QtApplication(OwnApplication(argc, argv), argc, argv) {}

QtApplication::QtApplication(std::unique_ptr<QApplication> ownApplication, int& argc, char** argv)
    : QtApplication(std::move(ownApplication), RunningExecutable(argv[0]),
                    ReadCommandLine(argc, argv)) {
  endSignals_ = std::make_unique<QtEndSignals>([this] { EndSession(true); });
}

QtApplication::QtApplication(AnsiString exeName, std::vector<AnsiString> params,
                             std::vector<std::string> unholdableParams)
    : QtApplication(OwnApplication(testArgc, testArgv), std::move(exeName),
                    SplitCommandLine(std::move(params), std::move(unholdableParams))) {}

QtApplication::QtApplication(std::unique_ptr<QApplication> ownApplication, AnsiString exeName,
                             CommandLine commandLine)
    : TApplication(std::move(exeName), std::move(commandLine.params),
                   std::move(commandLine.unholdable)),
      ownApplication_(std::move(ownApplication)) {
  if (commandLine.iconic) StartMinimised();
  // Hidden windows and closed boxes do not end the program; only Terminate does.
  QApplication::setQuitOnLastWindowClosed(false);
  icon_ = std::make_unique<QtIcon>(ProgramIcon());
  QApplication::setWindowIcon(icon_->Icon());
  notifyIcons_ = std::make_unique<QtNotifyIcons>(*this, desktop_);
  windowStateWatch_ = std::make_unique<WindowStateWatch>(*this);
  // The session manager asks for the data before the session ends, which may still be
  // cancelled: the program saves and runs on until it is told to end.
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &mainLoop_,
                   [this](QSessionManager&) { EndSession(false); });
}

const TIcon* QtApplication::WarningIcon() const {
  if (!warningIcon_) warningIcon_ = std::make_unique<QtIcon>(WarningProgramIcon());
  return warningIcon_.get();
}

// The icons go first: they report to the application.
QtApplication::~QtApplication() { notifyIcons_.reset(); }

QtApplication::CommandLine QtApplication::ReadCommandLine(int argc, char** argv) {
  std::vector<std::string> utf8;
  for (int i = 1; i < argc; ++i) utf8.emplace_back(argv[i]);
  CommandLineParams line = ParamsFromUtf8(utf8);
  return SplitCommandLine(std::move(line.params), std::move(line.unholdable));
}

QtApplication::CommandLine QtApplication::SplitCommandLine(std::vector<AnsiString> params,
                                                           std::vector<std::string> unholdable) {
  const auto iconic = std::remove(params.begin(), params.end(), kIconicSwitch);
  const bool found = iconic != params.end();
  params.erase(iconic, params.end());
  return {std::move(params), std::move(unholdable), found};
}

std::unique_ptr<TForm> QtApplication::CreateForm(const FormDesign& design) {
  auto form = std::make_unique<QtForm>(*this, design);
  if (mainWindow_.isNull()) SetMainForm(*form);
  return form;
}

std::unique_ptr<TTimer> QtApplication::CreateTimer() { return std::make_unique<QtTimer>(*this); }

void QtApplication::ShowBox(const std::string& caption, const std::string& text, BoxIcon icon) {
  ShowOkBox(QString::fromStdString(caption), QString::fromStdString(text), icon, answerer_);
}

bool QtApplication::AskYesNo(const AnsiString& caption, const AnsiString& text) {
  return ShowYesNoBox(ShownFromAnsi(caption), ShownFromAnsi(text), answerer_, answerYes_);
}

bool QtApplication::ClaimInstance(const AnsiString& key) {
  return instance_.Claim(QFile::decodeName(QByteArray::fromStdString(key)),
                         [this] { Dispatch(OnAnotherStart); });
}

void QtApplication::EndSession(bool terminate) {
  Dispatch(OnEndSession);
  if (terminate) Terminate();
}

bool QtApplication::ShellNotifyIcon(NotifyIconMessage message, const TNotifyIconData& data) {
  return notifyIcons_->Apply(message, data);
}

void QtApplication::TakeAwayMainWindow() {
  if (!mainWindow_.isNull() && !mainWindow_->isMinimized()) mainForm_->Hide();
}

void QtApplication::BringBackMainWindow() {
  if (mainWindow_.isNull()) return;
  if (mainWindow_->isMinimized()) {
    mainWindow_->setWindowState(mainWindow_->windowState() & ~Qt::WindowMinimized);
  }
  mainForm_->Show();
}

// A window hidden in the notification area is not given the minimised state: on X11, Qt
// maps a minimised window again before it rewrites the state in its hints, so the window
// manager would often map it iconic when the icon restores it, and that would read as the
// user minimising it once more.
void QtApplication::PlaceMinimisedMainWindow(bool onTaskbar) {
  if (mainWindow_.isNull()) return;
  if (onTaskbar) {
    mainWindow_->setWindowState(mainWindow_->windowState() | Qt::WindowMinimized);
    mainForm_->Show();
  } else {
    mainForm_->Hide();
  }
}

void QtApplication::SetForegroundWindow() {
  if (mainWindow_.isNull()) return;
  mainWindow_->raise();
  mainWindow_->activateWindow();
}

bool QtApplication::OpenHelpPage(const std::filesystem::path& page, int command) {
  return desktop_.openUrl(HelpPageUrl(page, command),
                          [this, page] { ShowWarning(CannotShowHelpText(page, false)); });
}

void QtApplication::ShowMainWindow() { mainForm_->Show(); }

// Quitting marks only the main loop: it returns once the loops nested in it have.
void QtApplication::WakeLoop() {
  if (mainLoop_.isRunning()) mainLoop_.quit();
}

void QtApplication::FormClosed(const TForm& form) {
  if (&form == mainForm_) Terminate();
}

void QtApplication::SetMainForm(TForm& form) {
  auto* qtForm = dynamic_cast<QtForm*>(&form);
  Assert(qtForm != nullptr, kUnit, __LINE__);
  if (!mainWindow_.isNull()) mainWindow_->removeEventFilter(windowStateWatch_.get());
  mainForm_ = qtForm;
  mainWindow_ = &qtForm->Window();
  mainWindow_->installEventFilter(windowStateWatch_.get());
}

// The minimise box and the window manager's restore reach the application here; its own
// changes find it in the state they lead to already. A hidden window is out of the user's
// reach: what X11 reports about it as it goes is no request.
void QtApplication::MainWindowStateChanged() {
  if (!mainWindow_->isVisible()) return;
  if (mainWindow_->isMinimized()) {
    Minimize();
  } else {
    Restore();
  }
}

}  // namespace tolvane::qt
