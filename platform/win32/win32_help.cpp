// Finds the help page beside the program and says why it cannot be shown.
#include "platform/win32/win32_help.h"

#include "platform/platform_texts.h"
#include "platform/win32/win32_text.h"

namespace tolvane::win32 {

std::filesystem::path HelpPagePath(const AnsiString& exeName, const AnsiString& helpFile) {
  std::filesystem::path page = std::filesystem::path(ShownFromAnsi(exeName)).parent_path();
  page /= std::filesystem::path(ShownFromAnsi(helpFile)).stem();
  page += L".html";
  return page;
}

std::wstring CannotOpenHelpText(const std::filesystem::path& page, bool viewerFound) {
  std::wstring text =
      ShownFromAnsi(viewerFound ? rtl::texts::kCannotOpenHelp : rtl::texts::kNoHelpViewer);
  const size_t slot = text.find(L"%s");
  if (slot != std::wstring::npos) text.replace(slot, 2, page.wstring());
  return text;
}

}  // namespace tolvane::win32
