// The main window's design as data, for the window and the backends' tests; no toolkit here.
#pragma once

#include "platform/form_design.h"

namespace tolvane {

// The design of the main window: every control with its place, text, hint and settings,
// the menu bar and the tab order.
const FormDesign& MainFormDesign();

}  // namespace tolvane
