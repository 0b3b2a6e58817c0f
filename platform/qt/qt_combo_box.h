// The design's drop-down box on a QComboBox, keeping each item's exact bytes.
#pragma once

#include <QComboBox>

#include "platform/controls.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_text.h"

namespace tolvane::qt {

// An editable drop-down box. Each item keeps the bytes it was added with, and changing
// the list never changes the text in the box.
class QtComboBox : public WidgetControl<TComboBox> {
 public:
  explicit QtComboBox(QComboBox* combo);
  AnsiString Text() const override;
  void SetText(const AnsiString& text) override;
  int ItemCount() const override;
  AnsiString Item(int index) const override;
  bool AddItem(const AnsiString& item) override;
  void DeleteItem(int index) override;

 private:
  template <class Change>
  void KeepingText(const Change& change);

  QComboBox* combo_;
  RememberedText text_;
};

}  // namespace tolvane::qt
