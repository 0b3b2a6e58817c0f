// The design's controls, font, menus and tab order as child windows at their places.
#include "platform/win32/win32_form_builder.h"

#include <commctrl.h>

#include <algorithm>
#include <set>

#include "platform/win32/win32_combo_box.h"
#include "text/exceptions.h"

namespace tolvane::win32 {

namespace {

// Turns a design into child windows and menus and places them for a given dpi. BuildForm creates
// the controls without a size, sets their z-order and adds the menu bar; its result holds tables
// by name and by identifier, through which the form finds them. LayOut gives them font and place,
// and can run again after a dpi change because it starts from the design's numbers, so rounding
// does not add up. A group box must come before its members in the design, and a menu before its
// items, since parents are looked up among what is already built.
constexpr char kUnit[] = "platform/win32/win32_form_builder";
// Identifiers count up from here, clear of low ones such as IDOK and IDCANCEL, which
// IsDialogMessageW sends on its own.
constexpr WORD kFirstControlId = 100;
// Rows of a drop-down list; its window reaches below the edit field by that much.
constexpr int kDropDownRows = 8;

const ControlDesign* FindDesign(const FormDesign& design, const AnsiString& name) {
  for (const ControlDesign& control : design.controls) {
    if (control.name == name) return &control;
  }
  return nullptr;
}

DWORD LabelAlignment(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::Right:
      return SS_RIGHT;
    case TextAlignment::Center:
      return SS_CENTER;
    case TextAlignment::Left:
      break;
  }
  return SS_LEFT;
}

struct WindowKind {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
};

// The design's tabStop counts for the kinds that take the keyboard; a label or a group box ignores
// it.
WindowKind KindOf(const ControlDesign& control) {
  const DWORD tabStop = control.tabStop ? WS_TABSTOP : 0;
  switch (control.kind) {
    case ControlKind::Label:
      // SS_NOTIFY lets a label with a hint see the mouse.
      return {L"STATIC", LabelAlignment(control.alignment) | SS_NOPREFIX | SS_NOTIFY, 0};
    case ControlKind::ComboBox:
      return {L"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | tabStop, 0};
    case ControlKind::Edit:
      return {L"EDIT", ES_LEFT | ES_AUTOHSCROLL | (control.readOnly ? ES_READONLY : 0) | tabStop,
              WS_EX_CLIENTEDGE};
    case ControlKind::Button:
      return {L"BUTTON", BS_PUSHBUTTON | tabStop, 0};
    case ControlKind::GroupBox:
      return {L"BUTTON", BS_GROUPBOX, 0};
  }
  Assert(false, kUnit, __LINE__);
  return {};
}

std::unique_ptr<Win32Window> MakeControl(TApplication& application, const ControlDesign& control,
                                         HWND window) {
  switch (control.kind) {
    case ControlKind::Label:
      return std::make_unique<Win32Label>(window, control.autoSize);
    case ControlKind::ComboBox:
      return std::make_unique<Win32ComboBox>(window);
    case ControlKind::Edit:
      return std::make_unique<Win32Edit>(window);
    case ControlKind::Button:
      return std::make_unique<Win32Button>(application, window);
    case ControlKind::GroupBox:
      return std::make_unique<Win32GroupBox>(window);
  }
  Assert(false, kUnit, __LINE__);
  return nullptr;
}

void SetInitialText(Win32Window& window, const ControlDesign& control) {
  if (auto* label = dynamic_cast<Win32Label*>(&window)) label->SetCaption(control.text);
  if (auto* edit = dynamic_cast<Win32Edit*>(&window)) edit->SetText(control.text);
  if (auto* combo = dynamic_cast<Win32ComboBox*>(&window)) combo->SetText(control.text);
  if (auto* button = dynamic_cast<Win32Button*>(&window)) button->SetCaption(control.text);
  if (control.kind == ControlKind::GroupBox) {
    SetWindowTextW(window.Handle(), ShownFromAnsi(control.text).c_str());
  }
}

void AddHint(HWND tooltip, HWND form, HWND control, const std::wstring& hint) {
  TOOLINFOW tool{};
  // The size of the structure without its last, later field. Older common controls refuse a tool
  // whose size they do not know.
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  // The tool is named by its window handle, and the tooltip watches that window's mouse messages
  // itself, so the form need not relay them.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = form;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  // The tooltip copies the text, so the caller's string may go afterwards; the cast is there only
  // because the field is not const.
  tool.lpszText = const_cast<wchar_t*>(hint.c_str());
  SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void BuildControls(TApplication& application, const FormDesign& design, HWND form,
                   FormParts& parts) {
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(form, GWLP_HINSTANCE));
  parts.tooltip = CreateWindowExW(
      WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form, nullptr, instance, nullptr);
  WORD id = kFirstControlId;
  for (const ControlDesign& control : design.controls) {
    const WindowKind kind = KindOf(control);
    // For a child window the menu parameter carries the identifier that comes back in WM_COMMAND.
    const HWND window = CreateWindowExW(
        kind.exStyle, kind.className, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | kind.style, 0,
        0, 0, 0, form, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), instance, nullptr);
    Assert(window != nullptr, kUnit, __LINE__);
    std::unique_ptr<Win32Window> built = MakeControl(application, control, window);
    if (!control.parent.empty()) {
      auto* group = dynamic_cast<Win32GroupBox*>(parts.windows.at(control.parent));
      // A member's Win32 parent is still the form. The group is tied to it by these pointers, for
      // the enabled state, and by PlaceOf, which adds the group's origin.
      built->SetContainer(group);
      group->AddMember(*built);
    }
    SetInitialText(*built, control);
    if (!control.hint.empty()) {
      const std::wstring hint = ShownFromAnsi(control.hint);
      AddHint(parts.tooltip, form, window, hint);
      if (auto* combo = dynamic_cast<Win32ComboBox*>(built.get())) {
        // The edit field is a window of its own and takes the mouse over its area, so the hint has
        // to be added for it as well.
        if (combo->EditField() != nullptr) AddHint(parts.tooltip, form, combo->EditField(), hint);
      }
    }
    parts.windows[control.name] = built.get();
    parts.byId[id] = built.get();
    // This table owns the control, while the two above only borrow it. The dynamic_cast crosses
    // from Win32Window to TControl, the object's other base.
    parts.controls[control.name].reset(dynamic_cast<TControl*>(built.release()));
    ++id;
  }
}

// IsDialogMessageW moves the focus in z-order: the tab order first, the other controls
// after it, the group boxes at the bottom so that their frames never cover a control.
void OrderControls(const FormDesign& design, FormParts& parts) {
  std::vector<HWND> order;
  std::set<AnsiString> placed;
  for (const AnsiString& name : design.tabOrder) {
    order.push_back(parts.windows.at(name)->Handle());
    placed.insert(name);
  }
  // The first pass takes what is not a group box, the second the group boxes. A design listing
  // group G, label L and buttons A and B, with tab order B, A, gives B, A, L, G.
  for (const bool groups : {false, true}) {
    for (const ControlDesign& control : design.controls) {
      if ((control.kind == ControlKind::GroupBox) != groups || placed.count(control.name) != 0)
        continue;
      order.push_back(parts.windows[control.name]->Handle());
    }
  }
  HWND after = HWND_TOP;
  for (const HWND window : order) {
    // Each window goes directly behind the one before it, so the order runs from the top down.
    SetWindowPos(window, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = window;
  }
  if (!design.tabOrder.empty()) parts.firstInTabOrder = order.front();
}

void BuildMenus(TApplication& application, const FormDesign& design, HWND form, FormParts& parts) {
  if (design.menus.empty()) return;
  const std::set<AnsiString> parents = MenusWithItems(design);
  parts.menuBar = CreateMenu();
  std::map<AnsiString, HMENU> menus;
  // Menu items go on where the controls stopped: 12 controls use 100 to 111, and the first item
  // gets 112.
  WORD id = static_cast<WORD>(kFirstControlId + design.controls.size());
  for (const MenuDesign& menu : design.menus) {
    const HMENU container = menu.parent.empty() ? parts.menuBar : menus.at(menu.parent);
    const std::wstring caption = ShownFromAnsi(menu.caption);
    // The count before appending is the place the new entry will have. Win32MenuItem keeps that
    // number, so adding or removing entries ahead of it later would make it point at another one.
    const auto position = static_cast<UINT>(GetMenuItemCount(container));
    auto item = std::make_unique<Win32MenuItem>(application, form, container, position);
    if (parents.count(menu.name) != 0) {
      const HMENU submenu = CreatePopupMenu();
      // With MF_POPUP the identifier parameter is the submenu's handle. The submenu then belongs
      // to its container and is destroyed with it.
      AppendMenuW(container, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(submenu),
                  caption.c_str());
      menus[menu.name] = submenu;
    } else {
      AppendMenuW(container, MF_STRING, id, caption.c_str());
      parts.menusById[id] = item.get();
      ++id;
    }
    parts.controls[menu.name] = std::move(item);
  }
  SetMenu(form, parts.menuBar);
}

// The edit field of a drop-down box is its item height and a frame; systems differ in the
// frame (and in what they report as the item height), so the field is measured and the
// item height corrected. A new font sets the item height anew.
void FitComboField(HWND combo, int height) {
  constexpr int kClassicFrame = 6;
  int item = height - kClassicFrame;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Index -1 means the edit field and not the rows of the list; the height sent is at least 1.
    SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), std::max(item, 1));
    RECT field;
    GetWindowRect(combo, &field);
    const int shown = field.bottom - field.top;
    if (shown == height) return;
    item += height - shown;
  }
}

}  // namespace

// MulDiv rounds to the nearest whole number: 15 at 120 dpi is 18.75 and gives 19.
int Scaled(int length, UINT dpi) { return MulDiv(length, static_cast<int>(dpi), 96); }

// Offsets are added in design units and scaled once, which is why the parent's place is asked for
// at 96 dpi. The edges are scaled and not the width, so that controls which touch in the design
// still touch: at 120 dpi a control from 5 to 10 runs from 6 to 13, and its neighbour starts at 13
// too.
RECT PlaceOf(const FormDesign& design, const ControlDesign& control, UINT dpi) {
  int left = control.left;
  int top = control.top;
  if (!control.parent.empty()) {
    const ControlDesign* parent = FindDesign(design, control.parent);
    Assert(parent != nullptr, kUnit, __LINE__);
    const RECT origin = PlaceOf(design, *parent, 96);
    left += origin.left;
    top += origin.top;
  }
  return {Scaled(left, dpi), Scaled(top, dpi), Scaled(left + control.width, dpi),
          Scaled(top + control.height, dpi)};
}

HFONT CreateDesignFont(const FormDesign& design, UINT dpi) {
  LOGFONTW font{};
  // A negative height asks for the height of the characters without the cell's extra leading: 12
  // pixels at 144 dpi give -18.
  font.lfHeight = -Scaled(design.fontPixelHeight, dpi);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = SHIFTJIS_CHARSET;
  font.lfQuality = DEFAULT_QUALITY;
  const std::wstring face = ShownFromAnsi(design.fontName);
  // copy writes no terminating null; the zeroed structure supplies it, as at most LF_FACESIZE - 1
  // characters are copied.
  face.copy(font.lfFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectW(&font);
}

FormParts BuildForm(TApplication& application, const FormDesign& design, HWND window) {
  FormParts parts;
  BuildControls(application, design, window, parts);
  OrderControls(design, parts);
  BuildMenus(application, design, window, parts);
  return parts;
}

void LayOut(const FormDesign& design, const FormParts& parts, HFONT font, UINT dpi) {
  for (const ControlDesign& control : design.controls) {
    Win32Window* window = parts.windows.at(control.name);
    const RECT place = PlaceOf(design, control, dpi);
    const int height = place.bottom - place.top;
    // The font comes first, because FitComboField and FitText below measure with it.
    SendMessageW(window->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // A drop-down box's window takes in its list; its edit field keeps the design's height.
    const bool dropDown = control.kind == ControlKind::ComboBox;
    // At 96 dpi a drop-down box 20 high gets a window of 148, with 128 for its eight rows.
    SetWindowPos(window->Handle(), nullptr, place.left, place.top, place.right - place.left,
                 dropDown ? height + Scaled(kDropDownRows * 16, dpi) : height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (dropDown) FitComboField(window->Handle(), height);
    // Comes after SetWindowPos, so that an autoSize label keeps the design's position but takes
    // the size of its text.
    if (auto* label = dynamic_cast<Win32Label*>(window)) label->FitText();
  }
  SendMessageW(parts.tooltip, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

}  // namespace tolvane::win32
