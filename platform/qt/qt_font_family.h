// The family that shows a design's font on this machine, as fontconfig knows its fonts.
#pragma once

#include <QString>

namespace tolvane::qt {

// The design's family where a font of the machine carries that name in any of its
// languages; otherwise the first of its free counterparts that the machine has; otherwise
// the design's family still, for Qt's own fallback to choose from.
QString ShownFontFamily(const QString& designFamily);

}  // namespace tolvane::qt
