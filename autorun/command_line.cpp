// Reads the switches into the settings, the last of each letter winning.
#include "autorun/command_line.h"

#include "text/int_conversion.h"
#include "text/strings.h"

namespace tolvane::autorun {

// Parsing and judging are separate steps: ReadSwitches fills the settings and counts /I and /N,
// and IsUnattendedStart then weighs that count together with the stored values.
int ReadSwitches(const std::vector<AnsiString>& params, tyUserData& data, bool& badInterval) {
  int count = 0;
  for (const AnsiString& param : params) {
    const AnsiString text = rtl::Trim(param);
    if (text.size() < 2 || text[0] != '/') continue;
    const AnsiString value = text.substr(2);
    switch (text[1]) {
      case 'I':
        if (const auto interval = rtl::TryStrToInt(value)) {
          data.Interval = *interval;
        } else {
          badInterval = true;
        }
        // Counted even when the value was rejected, so "/Ix /Nbob" returns 2 with badInterval set.
        ++count;
        break;
      case 'N':
        data.UserName = value;
        ++count;
        break;
      case 'U':
        data.CheckURL = value;
        break;
      default:
        break;
    }
  }
  return count;
}

// The count must be exactly 2: "/I5 /Nbob /Nann" gives 3 and is refused.
bool IsUnattendedStart(int count, const tyUserData& data) {
  return count == 2 && !data.CheckURL.empty() && !data.UserName.empty() && data.Interval > 0;
}

}  // namespace tolvane::autorun
