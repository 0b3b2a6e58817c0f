// The program's icons on Qt, drawn from the resources; the tray's use is qt_notify_icons.h's.
#pragma once

#include <QIcon>
#include <utility>

#include "platform/tray_icon.h"

namespace tolvane::qt {

// An icon as the application object hands it out.
class QtIcon : public TIcon {
 public:
  explicit QtIcon(QIcon icon) : icon_(std::move(icon)) {}
  const QIcon& Icon() const { return icon_; }

 private:
  QIcon icon_;
};

// The program's own icon, in each of the sizes it is drawn in (16, 32 and 48 pixels).
QIcon ProgramIcon();
// The program's icon with a warning sign drawn over it, in the same sizes.
QIcon WarningProgramIcon();

}  // namespace tolvane::qt
