// The design's drop-down box on a Win32 combo box, keeping each item's exact bytes.
#pragma once

#include <windows.h>

#include "platform/combo_box.h"
#include "platform/win32/win32_controls.h"

namespace tolvane::win32 {

// An editable drop-down box (CBS_DROPDOWN) whose edit field refuses what code page 932
// cannot hold.
class Win32ComboBox : public WindowControl<ComboBoxBase> {
 public:
  explicit Win32ComboBox(HWND window);
  void Command(WORD code) override;

  // The edit field inside the box, which holds the keyboard focus.
  HWND EditField() const { return edit_; }

 protected:
  std::string ShownText() const override;
  void ShowText(const std::string& shown) override;
  int PickedIndex() const override;
  bool ShowItem(const std::string& shown) override;
  void RemoveShownItem(int index) override;

 private:
  HWND edit_;
  RefusingInput input_;
};

}  // namespace tolvane::win32
