#include "platform/qt/qt_icon.h"

namespace tolvane::qt {

QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48}) {
    icon.addFile(QStringLiteral(":/icon/tolvane-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

}  // namespace tolvane::qt
