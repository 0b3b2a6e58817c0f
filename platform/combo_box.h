// The portable half of an editable drop-down box: the items' bytes, the text given back,
// and the list kept apart from the text. Each backend's half shows them.
#pragma once

#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/shown_text.h"

namespace tolvane {

// An editable drop-down box whose items keep the bytes they were added with. A text
// picked from the list is that item's bytes, found by its place, as items with different
// bytes may show the same text; a text set is no item picked, even where it shows as one
// does; and changing the list never changes the text in the box.
class ComboBoxBase : public TComboBox {
 public:
  AnsiString Text() const final;
  void SetText(const AnsiString& text) final;
  int ItemCount() const final { return static_cast<int>(items_.size()); }
  AnsiString Item(int index) const final;
  bool AddItem(const AnsiString& item) final;
  void DeleteItem(int index) final;

 protected:
  // What the backend's box does, shown texts in UTF-8.
  virtual std::string ShownText() const = 0;
  // Shows the text with no item picked.
  virtual void ShowText(const std::string& shown) = 0;
  // The place of the item picked from the list, or -1.
  virtual int PickedIndex() const = 0;
  // Adds the item at the end of the shown list; false when the box refuses it.
  virtual bool ShowItem(const std::string& shown) = 0;
  virtual void RemoveShownItem(int index) = 0;

 private:
  template <class Change>
  void KeepingText(const Change& change);

  std::vector<AnsiString> items_;
  RememberedText text_;
};

}  // namespace tolvane
