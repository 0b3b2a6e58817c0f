// The combo box's exact look-up, the same on every backend.
#include "platform/controls.h"

#include "text/string_list.h"

namespace tolvane {

int TComboBox::FindItemExact(const AnsiString& text) const {
  for (int i = 0; i < ItemCount(); ++i) {
    if (SameTextIgnoringCase(Item(i), text)) return i;
  }
  return -1;
}

}  // namespace tolvane
