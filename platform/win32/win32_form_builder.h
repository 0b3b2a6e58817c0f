// Builds a window's controls from its design on Win32, scaled to the monitor's dpi.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/application.h"
#include "platform/form_controls.h"
#include "platform/form_design.h"
#include "platform/win32/win32_controls.h"

namespace tolvane::win32 {

// A length of the design (pixels at 96 dpi) at the given dpi.
int Scaled(int length, UINT dpi);

// Where a control of the design lies in the form's client area at the given dpi: controls
// "in" a group box are the form's own children placed over it, so that their notifications
// reach the form.
RECT PlaceOf(const FormDesign& design, const ControlDesign& control, UINT dpi);

// The font of the design at the given dpi: its character height scaled (a negative
// lfHeight), in the Japanese character set so that a missing face is replaced by a font
// that has the characters.
HFONT CreateDesignFont(const FormDesign& design, UINT dpi);

// The controls of a built form.
struct FormParts {
  // Every control and menu item by its design name.
  ControlsByName controls;
  // The child windows by their design names, and by their control identifiers.
  std::map<AnsiString, Win32Window*> windows;
  std::map<WORD, Win32Window*> byId;
  std::map<WORD, Win32MenuItem*> menusById;
  HWND tooltip = nullptr;
  HMENU menuBar = nullptr;
  // The first control of the tab order, which takes the focus when the form opens.
  HWND firstInTabOrder = nullptr;
};

// Fills the form's window from its design: controls with their texts, hints (one tooltip
// control), styles and tab order (the z-order that IsDialogMessageW walks), and the menu
// bar. LayOut then places them.
FormParts BuildForm(TApplication& application, const FormDesign& design, HWND window);

// Places every control and sets the font for the dpi.
void LayOut(const FormDesign& design, const FormParts& parts, HFONT font, UINT dpi);

}  // namespace tolvane::win32
