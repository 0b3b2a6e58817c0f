// Builds a window's widgets from its design on Qt; the design's checks come first.
#pragma once

#include <QMainWindow>
#include <map>
#include <memory>

#include "platform/application.h"
#include "platform/form_controls.h"
#include "platform/form_design.h"

namespace tolvane::qt {

// Fills the window from its design: fixed client area, font, background, controls at
// their places, menu bar and tab order. Each widget and menu action carries its design
// name as objectName.
ControlsByName BuildForm(TApplication& application, const FormDesign& design, QMainWindow& window);

}  // namespace tolvane::qt
