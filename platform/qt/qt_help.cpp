#include "platform/qt/qt_help.h"

#include <QFile>

#include "platform/application.h"
#include "platform/qt/qt_text.h"
#include "platform/rtl/platform_texts.h"

namespace tolvane::qt {

namespace {

QString ShownPath(const std::filesystem::path& path) { return QFile::decodeName(path.c_str()); }

}  // namespace

std::filesystem::path HelpPagePath(const AnsiString& exeName, const AnsiString& helpFile) {
  std::filesystem::path page = std::filesystem::path(exeName).parent_path();
  page /= std::filesystem::path(helpFile).stem();
  page += ".html";
  return page;
}

QUrl HelpPageUrl(const std::filesystem::path& page, int command) {
  QUrl url = QUrl::fromLocalFile(ShownPath(page));
  if (command == kHelpFinder) url.setFragment(QStringLiteral("contents"));
  return url;
}

QString CannotOpenHelpText(const std::filesystem::path& page) {
  return ShownFromAnsi(rtl::texts::kCannotOpenHelp).replace(QStringLiteral("%s"), ShownPath(page));
}

}  // namespace tolvane::qt
