// The Win32 backend's window: a top-level window built from the design, whose every close
// request is put to the program.
#pragma once

#include <windows.h>

#include "platform/form.h"
#include "platform/form_design.h"
#include "platform/shown_text.h"
#include "platform/win32/win32_form_builder.h"

namespace tolvane::win32 {

class Win32Application;

// A top-level window built from its design: fixed border, system menu and minimise box,
// the design's client area at the monitor's dpi, centred when first shown. A close request
// from anywhere (the close box, the system menu, Alt+F4, Close()) is put to the form.
// Messages of WM_USER and above, such as the notification-area icon's, go to OnMessage.
class Win32Form : public TForm {
 public:
  Win32Form(Win32Application& application, const FormDesign& design);
  ~Win32Form() override;
  Win32Form(const Win32Form&) = delete;
  Win32Form& operator=(const Win32Form&) = delete;

  AnsiString Caption() const override;
  void SetCaption(const AnsiString& caption) override;
  bool Visible() const override;
  void Show() override;
  void Hide() override;
  void Close() override;

  void BringToFront() override;

  HWND Handle() const { return window_; }
  // The child window of a control by its design name, or null.
  HWND ControlHandle(const AnsiString& name) const;
  HWND Tooltip() const { return parts_.tooltip; }
  UINT Dpi() const { return dpi_; }
  static bool IsFormWindow(HWND window);

 protected:
  const ControlsByName& Controls() const override { return parts_.controls; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Receive(UINT message, WPARAM wParam, LPARAM lParam);
  void Command(WPARAM wParam, LPARAM lParam);
  void Activated(WPARAM wParam);
  void DpiChanged(UINT dpi, const RECT& suggested);
  void PlaceCentred();
  // The answer to a close request: true lets the window close.
  bool CloseRequested();

  Win32Application& application_;
  FormDesign design_;
  HWND window_ = nullptr;
  UINT dpi_ = 96;
  HFONT font_ = nullptr;
  FormParts parts_;
  RememberedText caption_;
  HWND focus_ = nullptr;
  bool placed_ = false;
};

}  // namespace tolvane::win32
