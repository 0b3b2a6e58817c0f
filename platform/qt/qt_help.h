// The help command on Qt: the HTML page that stands for the help file, shown in a browser.
#pragma once

#include <QString>
#include <QUrl>
#include <filesystem>

#include "text/ansi_string.h"

namespace tolvane::qt {

// The page that stands for a help file on this desktop: the HTML page of the same base
// name beside the executable ("Tolvane.HLP" -> "<dir>/Tolvane.html"), or else the one
// installed with the documentation ("<dir>/../share/doc/tolvane/Tolvane.html").
std::filesystem::path HelpPagePath(const AnsiString& exeName, const AnsiString& helpFile);

// The page's address, at the part that a help command asks for (kHelpFinder: its contents).
QUrl HelpPageUrl(const std::filesystem::path& page, int command);

// What the help viewer says when it cannot show the page.
QString CannotOpenHelpText(const std::filesystem::path& page);
// What it says when the desktop has nothing that shows a page.
QString NoHelpViewerText(const std::filesystem::path& page);

}  // namespace tolvane::qt
