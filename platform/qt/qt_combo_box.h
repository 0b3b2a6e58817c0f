// The design's drop-down box on a QComboBox, keeping each item's exact bytes.
#pragma once

#include <QComboBox>

#include "platform/combo_box.h"
#include "platform/qt/qt_controls.h"

namespace tolvane::qt {

// An editable drop-down box on a QComboBox.
class QtComboBox : public WidgetControl<ComboBoxBase> {
 public:
  explicit QtComboBox(QComboBox* combo);

 protected:
  std::string ShownText() const override;
  void ShowText(const std::string& shown) override;
  int PickedIndex() const override;
  bool ShowItem(const std::string& shown) override;
  void RemoveShownItem(int index) override;

 private:
  QComboBox* combo_;
};

}  // namespace tolvane::qt
