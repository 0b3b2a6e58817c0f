// Cuts the title to the tip's length without splitting a double-byte character.
#include "app/tray_tip.h"

#include "text/cp932.h"

namespace tolvane {

AnsiString TrayTipText(const AnsiString& title) {
  std::size_t end = 0;
  while (end < title.size()) {
    const bool doubleByte =
        rtl::IsCp932LeadByte(static_cast<unsigned char>(title[end])) && end + 1 < title.size();
    const std::size_t next = end + (doubleByte ? 2 : 1);
    if (next > TipLength) break;
    end = next;
  }
  return title.substr(0, end);
}

}  // namespace tolvane
