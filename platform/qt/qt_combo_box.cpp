// The drop-down box on Qt, whose text and items stay code page 932 bytes underneath.
#include "platform/qt/qt_combo_box.h"

#include "text/exceptions.h"

namespace tolvane::qt {

namespace {

constexpr char kUnit[] = "platform/qt/qt_combo_box";

QByteArray BytesOf(const AnsiString& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QtComboBox::QtComboBox(QComboBox* combo) : WidgetControl(combo), combo_(combo) {}

// A text picked from the list is that item's bytes: found by its place, as items with
// different bytes may show the same text.
AnsiString QtComboBox::Text() const {
  const QString shown = combo_->currentText();
  const int picked = combo_->currentIndex();
  if (picked >= 0 && combo_->itemText(picked) == shown) return Item(picked);
  return text_.BytesOf(shown);
}

// A text set is no item picked, even where it shows as one does.
void QtComboBox::SetText(const AnsiString& text) {
  combo_->setCurrentIndex(-1);
  combo_->setEditText(ShownFromAnsi(text));
  text_.Remember(text, combo_->currentText());
}

int QtComboBox::ItemCount() const { return combo_->count(); }

AnsiString QtComboBox::Item(int index) const {
  Assert(index >= 0 && index < combo_->count(), kUnit, __LINE__);
  return combo_->itemData(index).toByteArray().toStdString();
}

// The box refuses an item once it holds its maximum count.
bool QtComboBox::AddItem(const AnsiString& item) {
  const int before = combo_->count();
  KeepingText([&] { combo_->addItem(ShownFromAnsi(item), BytesOf(item)); });
  return combo_->count() > before;
}

void QtComboBox::DeleteItem(int index) {
  Assert(index >= 0 && index < combo_->count(), kUnit, __LINE__);
  KeepingText([&] { combo_->removeItem(index); });
}

// Qt makes the first item added current and moves off a deleted current item, and both
// replace the text in the box; the program expects the list and the text to be apart.
template <class Change>
void QtComboBox::KeepingText(const Change& change) {
  const QString shown = combo_->currentText();
  change();
  if (combo_->currentText() != shown) {
    combo_->setCurrentIndex(-1);
    combo_->setEditText(shown);
  }
}

}  // namespace tolvane::qt
