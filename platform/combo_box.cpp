// The rules of an editable drop-down box that every backend shares.
#include "platform/combo_box.h"

#include "text/exceptions.h"

namespace tolvane {

namespace {

constexpr char kUnit[] = "platform/combo_box";

}  // namespace

AnsiString ComboBoxBase::Text() const {
  const std::string shown = ShownText();
  const int picked = PickedIndex();
  if (picked >= 0 && picked < ItemCount() &&
      ShownUtf8FromAnsi(items_[static_cast<size_t>(picked)]) == shown) {
    return items_[static_cast<size_t>(picked)];
  }
  return text_.BytesOf(shown);
}

void ComboBoxBase::SetText(const AnsiString& text) {
  ShowText(ShownUtf8FromAnsi(text));
  text_.Remember(text, ShownText());
}

AnsiString ComboBoxBase::Item(int index) const {
  Assert(index >= 0 && index < ItemCount(), kUnit, __LINE__);
  return items_[static_cast<size_t>(index)];
}

bool ComboBoxBase::AddItem(const AnsiString& item) {
  bool added = false;
  KeepingText([&] { added = ShowItem(ShownUtf8FromAnsi(item)); });
  if (added) items_.push_back(item);
  return added;
}

void ComboBoxBase::DeleteItem(int index) {
  Assert(index >= 0 && index < ItemCount(), kUnit, __LINE__);
  KeepingText([&] { RemoveShownItem(index); });
  items_.erase(items_.begin() + index);
}

// Toolkits make the first item added current, or clear the text when the picked item goes;
// the program expects the list and the text to be apart.
template <class Change>
void ComboBoxBase::KeepingText(const Change& change) {
  const std::string shown = ShownText();
  change();
  if (ShownText() != shown) ShowText(shown);
}

}  // namespace tolvane
