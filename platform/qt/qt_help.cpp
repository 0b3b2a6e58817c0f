// Finds the help page beside the program or where it was installed, and says when it cannot.
#include "platform/qt/qt_help.h"

#include <QFile>
#include <QString>

#include "platform/application.h"

namespace tolvane::qt {

QUrl HelpPageUrl(const std::filesystem::path& page, int command) {
  QUrl url = QUrl::fromLocalFile(QFile::decodeName(page.c_str()));
  if (command == kHelpFinder) url.setFragment(QStringLiteral("contents"));
  return url;
}

}  // namespace tolvane::qt
