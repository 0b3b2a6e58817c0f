// Where the help file's page lies, and what a box says when it cannot be shown.
#pragma once

#include <filesystem>
#include <string>

namespace tolvane {

// The page that stands for a help file: the HTML page of the same base name beside the
// executable ("Tolvane.HLP" -> "<dir>/Tolvane.html"), or else, where only that exists, the
// one installed with the documentation ("<dir>/<the documentation folder from the
// executable's>/Tolvane.html").
std::filesystem::path HelpPagePath(const std::filesystem::path& executable,
                                   const std::filesystem::path& helpFile);

// What the help command says, in UTF-8, when it cannot show the page: that nothing is there
// to show it with, when the desktop has no viewer.
std::string CannotShowHelpText(const std::filesystem::path& page, bool viewerFound);

}  // namespace tolvane
