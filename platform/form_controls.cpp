// The checks a window's design passes before a backend builds it.
#include "platform/form_controls.h"

namespace tolvane {

namespace {

constexpr char kUnit[] = "platform/form_controls";

}  // namespace

void CheckFormDesign(const FormDesign& design) {
  std::set<AnsiString> names;
  std::set<AnsiString> groups;
  for (const ControlDesign& control : design.controls) {
    // Looked up before this control's own name is added, so a control naming itself as its parent
    // fails too.
    Assert(control.parent.empty() || groups.count(control.parent) != 0, kUnit, __LINE__);
    Assert(names.insert(control.name).second, kUnit, __LINE__);
    if (control.kind == ControlKind::GroupBox) groups.insert(control.name);
  }
  // This has to run before the menu names join the same set, or a menu in the tab order would
  // pass.
  for (const AnsiString& name : design.tabOrder) {
    Assert(names.count(name) != 0, kUnit, __LINE__);
  }
  std::set<AnsiString> menus;
  for (const MenuDesign& menu : design.menus) {
    Assert(menu.parent.empty() || menus.count(menu.parent) != 0, kUnit, __LINE__);
    Assert(names.insert(menu.name).second, kUnit, __LINE__);
    menus.insert(menu.name);
  }
}

std::set<AnsiString> MenusWithItems(const FormDesign& design) {
  std::set<AnsiString> parents;
  for (const MenuDesign& menu : design.menus) {
    // Items sharing a menu add its name once: parents "", "File" and "File" give a set holding
    // just "File".
    if (!menu.parent.empty()) parents.insert(menu.parent);
  }
  return parents;
}

}  // namespace tolvane
