// The help page's place and the help command's complaints, alike on every system.
#include "platform/help_page.h"

#include "platform/platform_texts.h"
#include "platform/shown_text.h"

namespace tolvane {

std::filesystem::path HelpPagePath(const std::filesystem::path& executable,
                                   const std::filesystem::path& helpFile) {
  const std::filesystem::path folder = executable.parent_path();
  std::filesystem::path name = helpFile.stem();
  name += ".html";
  // An installed program keeps its page with the documentation of its prefix.
  const std::filesystem::path installed = (folder / TOLVANE_DOC_FROM_BIN / name).lexically_normal();
  std::error_code error;
  if (!std::filesystem::exists(folder / name, error) && std::filesystem::exists(installed, error)) {
    return installed;
  }
  return folder / name;
}

std::string CannotShowHelpText(const std::filesystem::path& page, bool viewerFound) {
  std::string text =
      ShownUtf8FromAnsi(viewerFound ? rtl::texts::kCannotOpenHelp : rtl::texts::kNoHelpViewer);
  const std::u8string path = page.u8string();
  const size_t slot = text.find("%s");
  if (slot != std::string::npos) text.replace(slot, 2, std::string(path.begin(), path.end()));
  return text;
}

}  // namespace tolvane
