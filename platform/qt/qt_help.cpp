// Finds the help page beside the program or where it was installed, and says when it cannot.
#include "platform/qt/qt_help.h"

#include <QFile>

#include "platform/application.h"
#include "platform/platform_texts.h"
#include "platform/qt/qt_text.h"

namespace tolvane::qt {

namespace {

QString ShownPath(const std::filesystem::path& path) { return QFile::decodeName(path.c_str()); }

}  // namespace

std::filesystem::path HelpPagePath(const AnsiString& exeName, const AnsiString& helpFile) {
  const std::filesystem::path folder = std::filesystem::path(exeName).parent_path();
  std::filesystem::path name = std::filesystem::path(helpFile).stem();
  name += ".html";
  // An installed program keeps its page with the documentation of its prefix.
  const std::filesystem::path installed = (folder / TOLVANE_DOC_FROM_BIN / name).lexically_normal();
  std::error_code error;
  if (!std::filesystem::exists(folder / name, error) && std::filesystem::exists(installed, error)) {
    return installed;
  }
  return folder / name;
}

QUrl HelpPageUrl(const std::filesystem::path& page, int command) {
  QUrl url = QUrl::fromLocalFile(ShownPath(page));
  if (command == kHelpFinder) url.setFragment(QStringLiteral("contents"));
  return url;
}

QString CannotOpenHelpText(const std::filesystem::path& page) {
  return ShownFromAnsi(rtl::texts::kCannotOpenHelp).replace(QStringLiteral("%s"), ShownPath(page));
}

QString NoHelpViewerText(const std::filesystem::path& page) {
  return ShownFromAnsi(rtl::texts::kNoHelpViewer).replace(QStringLiteral("%s"), ShownPath(page));
}

}  // namespace tolvane::qt
