// The help command on Windows: the HTML page that stands for the help file.
#pragma once

#include <filesystem>
#include <string>

#include "text/ansi_string.h"

namespace tolvane::win32 {

// The page that stands for a help file: the HTML page of the same base name beside the
// executable ("Tolvane.HLP" -> "<dir>\Tolvane.html"). Both names are code page 932.
std::filesystem::path HelpPagePath(const AnsiString& exeName, const AnsiString& helpFile);

// What the help command says when it cannot show the page: that nothing is there to show
// it when no viewer was found.
std::wstring CannotOpenHelpText(const std::filesystem::path& page, bool viewerFound = true);

}  // namespace tolvane::win32
