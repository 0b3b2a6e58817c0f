// The help command on Qt: the HTML page that stands for the help file, shown in a browser.
#pragma once

#include <QUrl>
#include <filesystem>

namespace tolvane::qt {

// The help page's address, at the part that a help command asks for (kHelpFinder: its
// contents).
QUrl HelpPageUrl(const std::filesystem::path& page, int command);

}  // namespace tolvane::qt
