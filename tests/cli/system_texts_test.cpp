// What the program tells its user about the system it runs on comes from that system: the
// usage of tolvane-cli and the help page made for this build.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "resources/texts.h"

namespace tolvane {
namespace {

// A text must contain each word of own and no word of foreign. The match is an exact,
// case-sensitive substring.
struct SystemWords {
  std::vector<std::string> own;
  std::vector<std::string> foreign;
};

#ifdef _WIN32
const SystemWords kUsage{{"Ctrl+C", "%APPDATA%\\Tolvane\\tolvane.ini"},
                         {"~/.config", "XDG_CONFIG_HOME", "SIGTERM", "SIGINT"}};
// "man tolvane" also catches "man tolvane-cli", as it is a prefix of it. "<!--" makes an HTML
// comment left in the page a failure.
const SystemWords kHelpPage{
    {"%APPDATA%\\Tolvane\\tolvane.ini", "Ctrl+C"},
    {"~/.config", "XDG_CONFIG_HOME", "SIGTERM", "systemd", "man tolvane", "<!--"}};
#else
const SystemWords kUsage{{"SIGTERM", "~/.config/tolvane/tolvane.ini", "XDG_CONFIG_HOME"},
                         {"%APPDATA%", "Ctrl+C"}};
const SystemWords kHelpPage{{"~/.config/tolvane/tolvane.ini", "SIGTERM", "man tolvane-cli"},
                            {"%APPDATA%", "<!--"}};
#endif

// EXPECT rather than ASSERT, so one run reports every wrong word and not just the first.
void ExpectSpeaksOfItsSystem(const std::string& text, const SystemWords& words) {
  for (const std::string& word : words.own) EXPECT_NE(text.find(word), std::string::npos) << word;
  for (const std::string& word : words.foreign)
    EXPECT_EQ(text.find(word), std::string::npos) << word;
}

TEST(SystemTexts, TheUsageNamesThisSystemsSettingsPlaceAndWayToStop) {
  ExpectSpeaksOfItsSystem(texts::kCliUsage, kUsage);
}

TEST(SystemTexts, TheHelpPageOfThisBuildSpeaksOfThisSystemOnly) {
  // TOLVANE_HELP_PAGE is a path set when the test is built; binary mode compares the bytes as they
  // stand in the file.
  std::ifstream page(TOLVANE_HELP_PAGE, std::ios::binary);
  ASSERT_TRUE(page) << TOLVANE_HELP_PAGE;
  std::ostringstream text;
  // An empty page leaves the text empty, and then each word of own fails.
  text << page.rdbuf();
  ExpectSpeaksOfItsSystem(text.str(), kHelpPage);
}

}  // namespace
}  // namespace tolvane
