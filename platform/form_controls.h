// Finding a window's controls by design name and checking a design, before any toolkit sees it.
#pragma once

#include <map>
#include <memory>
#include <set>

#include "platform/controls.h"
#include "platform/form_design.h"
#include "text/ansi_string.h"
#include "text/exceptions.h"

namespace tolvane {

// What both backends' windows do with their designs, apart from the toolkit.

// The controls of a window by their design names, menu items included.
using ControlsByName = std::map<AnsiString, std::unique_ptr<TControl>>;

// The control of that name and kind; a name the design lacks, or another kind, is an
// assertion failure.
template <class Kind>
Kind& FindControl(const ControlsByName& controls, const AnsiString& name) {
  const auto found = controls.find(name);
  Kind* control = found == controls.end() ? nullptr : dynamic_cast<Kind*>(found->second.get());
  Assert(control != nullptr, "platform/form_controls", __LINE__);
  return *control;
}

// What a backend takes for granted as it builds a window, in the order it builds: every
// name once among the controls and menus, a control's parent a group box before it, a
// menu's parent a menu before it, and only controls in the tab order. Anything else is an
// assertion failure.
void CheckFormDesign(const FormDesign& design);

// The menus that others name as their parent: drop-down menus; every other menu is an item.
std::set<AnsiString> MenusWithItems(const FormDesign& design);

}  // namespace tolvane
