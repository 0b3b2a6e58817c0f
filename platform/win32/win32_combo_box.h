// The design's drop-down box on a Win32 combo box, keeping each item's exact bytes.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/win32/win32_controls.h"

namespace tolvane::win32 {

// An editable drop-down box (CBS_DROPDOWN). Each item keeps the bytes it was added with,
// and changing the list never changes the text in the box.
class Win32ComboBox : public WindowControl<TComboBox> {
 public:
  explicit Win32ComboBox(HWND window);
  AnsiString Text() const override;
  void SetText(const AnsiString& text) override;
  int ItemCount() const override;
  AnsiString Item(int index) const override;
  bool AddItem(const AnsiString& item) override;
  void DeleteItem(int index) override;
  void Command(WORD code) override;

  // The edit field inside the box, which holds the keyboard focus.
  HWND EditField() const { return edit_; }

 private:
  template <class Change>
  void KeepingText(const Change& change);
  void ShowText(const std::wstring& shown);

  HWND edit_;
  std::vector<AnsiString> items_;
  RememberedText text_;
  RefusingInput input_;
};

}  // namespace tolvane::win32
