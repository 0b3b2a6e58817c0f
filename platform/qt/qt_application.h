#pragma once

#include <QApplication>
#include <memory>
#include <vector>

#include "platform/application.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_message_wait.h"

namespace tolvane::qt {

// The application object on Qt Widgets. It creates the QApplication unless one exists.
class QtApplication : public TApplication {
 public:
  // The running program: ExeName is the executable's absolute path as the file system
  // spells it (file names are opened with these bytes); Params are argv[1..] in code page
  // 932, each kept as given when it cannot be converted.
  QtApplication(int& argc, char** argv);
  // An application with the given path and parameters, for tests.
  QtApplication(AnsiString exeName, std::vector<AnsiString> params);
  ~QtApplication() override;

  AnsiString Title() const override { return title_; }
  void SetTitle(const AnsiString& title) override { title_ = title; }

  std::unique_ptr<TForm> CreateForm(const FormDesign& design) override;
  std::unique_ptr<TTimer> CreateTimer() override;
  TMessageWait& MessageWait() override { return wait_; }

  void ShowMessage(const AnsiString& caption, const AnsiString& text) override;
  void ShowException(const AnsiString& message) override;

  int Run(TForm& mainForm) override;
  // Ends the message loop; during a wait, only once the outermost wait has returned, so
  // that a request in progress is never cut short.
  void Terminate() override;

  // Every box from now on is answered by answerer instead of a person; empty: by a person.
  void SetBoxAnswerer(BoxAnswerer answerer) { answerer_ = std::move(answerer); }

 private:
  QtApplication(AnsiString exeName, std::vector<AnsiString> params, int& argc, char** argv);
  void QuitWhenIdle();

  std::unique_ptr<QApplication> ownApplication_;
  AnsiString title_;
  QtMessageWait wait_;
  BoxAnswerer answerer_;
  bool terminated_ = false;
  bool running_ = false;
};

}  // namespace tolvane::qt
