// A window's design as data: controls, menus and tab order, with no toolkit in it.
#pragma once

#include <vector>

#include "text/ansi_string.h"

namespace tolvane {

enum class ControlKind { Label, ComboBox, Button, Edit, GroupBox };
enum class TextAlignment { Left, Right, Center };

// One control of a window's design. Places are in pixels at 96 dpi, relative to the
// client area or to the parent group box.
struct ControlDesign {
  AnsiString name;
  ControlKind kind;
  AnsiString parent;  // empty: the client area
  int left, top, width, height;
  AnsiString text;
  AnsiString hint;  // empty: no tooltip
  TextAlignment alignment = TextAlignment::Left;
  bool readOnly = false;
  bool tabStop = true;
  bool autoSize = false;
};

// A menu of the menu bar (empty parent) or an item of a menu.
struct MenuDesign {
  AnsiString name;
  AnsiString parent;
  AnsiString caption;
};

struct FormDesign {
  AnsiString caption;
  int clientWidth, clientHeight;
  AnsiString fontName;
  int fontPixelHeight;
  std::vector<ControlDesign> controls;
  std::vector<MenuDesign> menus;
  std::vector<AnsiString> tabOrder;  // control names, first to last
};

}  // namespace tolvane
