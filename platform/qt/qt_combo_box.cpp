// The drop-down box on Qt, whose text and items stay code page 932 bytes underneath.
#include "platform/qt/qt_combo_box.h"

namespace tolvane::qt {

QtComboBox::QtComboBox(QComboBox* combo) : WidgetControl(combo), combo_(combo) {}

std::string QtComboBox::ShownText() const { return combo_->currentText().toStdString(); }

void QtComboBox::ShowText(const std::string& shown) {
  combo_->setCurrentIndex(-1);
  combo_->setEditText(QString::fromStdString(shown));
}

int QtComboBox::PickedIndex() const { return combo_->currentIndex(); }

// The box refuses an item once it holds its maximum count.
bool QtComboBox::ShowItem(const std::string& shown) {
  const int before = combo_->count();
  combo_->addItem(QString::fromStdString(shown));
  return combo_->count() > before;
}

void QtComboBox::RemoveShownItem(int index) { combo_->removeItem(index); }

}  // namespace tolvane::qt
