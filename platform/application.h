#pragma once

#include <memory>
#include <vector>

#include "platform/ansi_string.h"
#include "platform/controls.h"
#include "platform/exceptions.h"
#include "platform/form.h"
#include "platform/form_design.h"
#include "platform/message_wait.h"

namespace tolvane {

// The platform's application object: title, boxes, the message loop and the factory of
// windows and timers. One per process, built by the front end's main and passed down.
class TApplication {
 public:
  TApplication(AnsiString exeName, std::vector<AnsiString> params)
      : exeName_(std::move(exeName)), params_(std::move(params)) {}
  virtual ~TApplication() = default;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The full path of the running executable.
  const AnsiString& ExeName() const { return exeName_; }
  // Command-line parameters after the program's own path, as the caller split them.
  const std::vector<AnsiString>& Params() const { return params_; }

  virtual AnsiString Title() const = 0;
  virtual void SetTitle(const AnsiString& title) = 0;
  AnsiString HelpFile;
  // Whether the message loop shows the main window when it starts.
  bool ShowMainForm = true;

  virtual std::unique_ptr<TForm> CreateForm(const FormDesign& design) = 0;
  virtual std::unique_ptr<TTimer> CreateTimer() = 0;
  virtual TMessageWait& MessageWait() = 0;

  // A modal box of the application: the program's caption, the text, one OK button, no icon.
  virtual void ShowMessage(const AnsiString& caption, const AnsiString& text) = 0;
  // The report of an error that escaped a handler: stop icon, the text with a full stop
  // appended, the application title as caption. The program carries on.
  virtual void ShowException(const AnsiString& message) = 0;

  // Runs an event handler; an error that escapes it is reported, not propagated.
  void Dispatch(const TNotifyEvent& handler) noexcept;

  // The message loop: shows the main form unless ShowMainForm is false, and returns when
  // the application terminates.
  virtual int Run(TForm& mainForm) = 0;
  virtual void Terminate() = 0;

 private:
  AnsiString exeName_;
  std::vector<AnsiString> params_;
};

}  // namespace tolvane
