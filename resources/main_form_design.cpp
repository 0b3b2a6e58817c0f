// The main window's controls, places, texts, hints, menus and tab order, as one table.
#include "resources/main_form_design.h"

#include "resources/texts.h"

namespace tolvane {

namespace {

// Describes the main window as plain data: size, font, controls, menus and tab order. BuildDesign
// fills one FormDesign, and MainFormDesign hands out that single copy. Rows refer to each other by
// name, through the parent column and the tab order, so renaming a control means changing each
// mention of it.
constexpr auto Left = TextAlignment::Left;
constexpr auto Right = TextAlignment::Right;
constexpr auto Center = TextAlignment::Center;

// A control with a parent is placed relative to it: labelInterval1 at 16, 24 inside groupRunAuto
// at 24, 120 lies at 40, 144 in the window.
FormDesign BuildDesign() {
  using K = ControlKind;
  namespace t = texts;
  FormDesign d;
  d.caption = t::kApplicationTitle;
  // The controls reach 633 across (txtStatus, 344 + 289) and 209 down (128 + 81), which leaves
  // margins of 7 and 12.
  d.clientWidth = 640;
  d.clientHeight = 221;
  d.fontName = t::kFontName;
  d.fontPixelHeight = 12;
  // name, kind, parent, left, top, width, height, text, hint, alignment, readOnly, tabStop,
  // autoSize
  d.controls = {
      {"labelCheckURL", K::Label, "", 16, 16, 65, 17, t::kCheckURLLabel, "", Right},
      {"comboCheckURL", K::ComboBox, "", 88, 16, 345, 20, "", ""},
      {"cmdAddCheckURL", K::Button, "", 440, 16, 41, 17, t::kAdd, t::kAddCheckURLHint},
      {"cmdDeleteCheckURL", K::Button, "", 488, 16, 41, 17, t::kDelete, t::kDeleteCheckURLHint},
      {"labelUserName", K::Label, "", 16, 48, 65, 17, t::kUserNameLabel, "", Right},
      {"comboUserName", K::ComboBox, "", 88, 48, 177, 20, "", t::kUserNameHint},
      {"cmdAddUserName", K::Button, "", 272, 48, 41, 17, t::kAdd, t::kAddUserNameHint},
      {"cmdDeleteUserName", K::Button, "", 320, 48, 41, 17, t::kDelete, t::kDeleteUserNameHint},
      {"cmdManualSet", K::Button, "", 88, 80, 73, 25, t::kManualSet, t::kManualSetHint},
      {"cmdManualGet", K::Button, "", 168, 80, 73, 25, t::kManualGet, t::kManualGetHint},
      {"labelIPAddress", K::Label, "", 264, 88, 73, 17, t::kIPAddressLabel, "", Right},
      {"txtIPAddress", K::Edit, "", 344, 88, 169, 20, "", t::kIPAddressHint, Left, true, false},
      {"labelStatus", K::Label, "", 288, 128, 49, 17, t::kStatusLabel, "", Right},
      {"txtStatus", K::Edit, "", 344, 128, 289, 81, "", t::kStatusHint, Left, true, false},
      {"cmdEnd", K::Button, "", 560, 0, 73, 25, t::kEnd, t::kEndHint},
      {"groupRunAuto", K::GroupBox, "", 24, 120, 257, 89, t::kRunAutoGroup, ""},
      {"labelInterval1", K::Label, "groupRunAuto", 16, 24, 49, 17, t::kIntervalLabel, "", Right},
      {"txtInterval", K::Edit, "groupRunAuto", 72, 24, 57, 20, t::kIntervalDefault,
       t::kIntervalHint},
      {"labelInterval2", K::Label, "groupRunAuto", 136, 24, 12, 12, t::kMinutesLabel, "", Left,
       false, false, true},
      {"cmdRunAuto", K::Button, "groupRunAuto", 160, 24, 57, 17, t::kRunAutoStart, t::kRunAutoHint},
      {"labelLastUpdate", K::Label, "groupRunAuto", 8, 56, 241, 12, t::kLastUpdateNever,
       t::kLastUpdateHint, Center},
  };
  // Each row is name, parent and text; an empty parent puts the menu at the top level.
  d.menus = {
      {"menuMainHelp", "", t::kHelpMenu},
      {"menuMainHelpHelp", "menuMainHelp", t::kHelpTopicsMenu},
  };
  // Differs from the table's order: the user name comes first and the check URL last. txtIPAddress
  // and txtStatus have a place here although their tabStop is false.
  d.tabOrder = {"comboUserName",    "cmdAddUserName", "cmdDeleteUserName", "cmdManualSet",
                "cmdManualGet",     "txtInterval",    "cmdRunAuto",        "cmdEnd",
                "txtIPAddress",     "txtStatus",      "comboCheckURL",     "cmdAddCheckURL",
                "cmdDeleteCheckURL"};
  return d;
}

}  // namespace

const FormDesign& MainFormDesign() {
  // Built on the first call and kept until the program exits, so callers may hold on to the
  // reference.
  static const FormDesign design = BuildDesign();
  return design;
}

}  // namespace tolvane
