// TForm, a window built from a design, as the program sees it; the design is form_design.h's.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/controls.h"
#include "platform/form_controls.h"
#include "text/ansi_string.h"

namespace tolvane {

enum class TCloseAction { None, Free };

class TApplication;

// A top-level window built from a FormDesign. Controls are found by their design names;
// asking for a name the design lacks, or for the wrong kind, is an assertion failure, and so
// is building from a design that CheckFormDesign refuses.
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

  TLabel& Label(const AnsiString& name) { return FindControl<TLabel>(Controls(), name); }
  TEdit& Edit(const AnsiString& name) { return FindControl<TEdit>(Controls(), name); }
  TComboBox& ComboBox(const AnsiString& name) { return FindControl<TComboBox>(Controls(), name); }
  TButton& Button(const AnsiString& name) { return FindControl<TButton>(Controls(), name); }
  TGroupBox& GroupBox(const AnsiString& name) { return FindControl<TGroupBox>(Controls(), name); }
  TMenuItem& MenuItem(const AnsiString& name) { return FindControl<TMenuItem>(Controls(), name); }

  // Makes the form visible and brings it to the front.
  virtual void BringToFront() = 0;

  std::function<void(TCloseAction& action)> OnClose;
  // A message sent to the form, such as the notification-area icon's.
  std::function<void(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)> OnMessage;
  // Raises OnMessage through app for a message that reached the form, such as a click on
  // its notification-area icon.
  void RaiseMessage(TApplication& app, std::uint32_t message, std::uintptr_t wParam,
                    std::intptr_t lParam);

 protected:
  // Checks the design before the backend builds anything from it (CheckFormDesign).
  explicit TForm(const FormDesign& design) { CheckFormDesign(design); }

  // Raises OnClose for a close request: whether it lets the window close. An error in the
  // handler is reported through app and keeps the window.
  bool CloseAllowed(TApplication& app);
  // The controls and menu items the backend built from the design.
  virtual const ControlsByName& Controls() const = 0;
};

}  // namespace tolvane
