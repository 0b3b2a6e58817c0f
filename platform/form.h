#pragma once

#include <cstdint>
#include <functional>

#include "platform/ansi_string.h"
#include "platform/controls.h"

namespace tolvane {

enum class TCloseAction { None, Free };

class TApplication;

// A top-level window built from a FormDesign. Controls are found by their design names;
// asking for a name the design lacks, or for the wrong kind, is an assertion failure.
class TForm {
 public:
  virtual ~TForm() = default;

  virtual AnsiString Caption() const = 0;
  virtual void SetCaption(const AnsiString& caption) = 0;
  virtual bool Visible() const = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // A close request, as from the close box: raises OnClose, and a Free action ends the
  // application.
  virtual void Close() = 0;

  virtual TLabel& Label(const AnsiString& name) = 0;
  virtual TEdit& Edit(const AnsiString& name) = 0;
  virtual TComboBox& ComboBox(const AnsiString& name) = 0;
  virtual TButton& Button(const AnsiString& name) = 0;
  virtual TGroupBox& GroupBox(const AnsiString& name) = 0;
  virtual TMenuItem& MenuItem(const AnsiString& name) = 0;

  // Makes the form visible and brings it to the front.
  virtual void BringToFront() = 0;

  std::function<void(TCloseAction& action)> OnClose;
  // A message sent to the form, such as the notification-area icon's.
  std::function<void(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)> OnMessage;

 protected:
  // Raises OnClose for a close request: whether it lets the window close. An error in the
  // handler is reported through app and keeps the window.
  bool CloseAllowed(TApplication& app);
};

}  // namespace tolvane
