// The drop-down box on Win32, whose text and items stay code page 932 bytes underneath.
#include "platform/win32/win32_combo_box.h"

#include "text/cp932.h"
#include "text/exceptions.h"

namespace tolvane::win32 {

namespace {

constexpr char kUnit[] = "platform/win32/win32_combo_box";

}  // namespace

Win32ComboBox::Win32ComboBox(HWND window)
    : WindowControl(window), edit_(FindWindowExW(window, nullptr, L"Edit", nullptr)) {}

// A text picked from the list is that item's bytes: found by its place, as items with
// different bytes may show the same text.
AnsiString Win32ComboBox::Text() const {
  const std::wstring shown = WindowText(Handle());
  const auto picked = static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
  if (picked >= 0 && picked < ItemCount() &&
      ShownFromAnsi(items_[static_cast<size_t>(picked)]) == shown) {
    return items_[static_cast<size_t>(picked)];
  }
  return text_.BytesOf(shown);
}

// A text set is no item picked, even where it shows as one does.
void Win32ComboBox::SetText(const AnsiString& text) {
  const std::wstring shown = ShownFromAnsi(text);
  ShowText(shown);
  text_.Remember(text, shown);
}

void Win32ComboBox::ShowText(const std::wstring& shown) {
  SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  input_.Accept(shown);
  SetWindowTextW(Handle(), shown.c_str());
}

int Win32ComboBox::ItemCount() const { return static_cast<int>(items_.size()); }

AnsiString Win32ComboBox::Item(int index) const {
  Assert(index >= 0 && index < ItemCount(), kUnit, __LINE__);
  return items_[static_cast<size_t>(index)];
}

// The box refuses an item when the system has no room for it.
bool Win32ComboBox::AddItem(const AnsiString& item) {
  LRESULT added = CB_ERR;
  KeepingText([&] {
    added = SendMessageW(Handle(), CB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(ShownFromAnsi(item).c_str()));
  });
  if (added < 0) return false;
  items_.push_back(item);
  return true;
}

void Win32ComboBox::DeleteItem(int index) {
  Assert(index >= 0 && index < ItemCount(), kUnit, __LINE__);
  KeepingText([&] { SendMessageW(Handle(), CB_DELETESTRING, static_cast<WPARAM>(index), 0); });
  items_.erase(items_.begin() + index);
}

void Win32ComboBox::Command(WORD code) {
  if (code == CBN_EDITCHANGE && edit_ != nullptr) input_.Changed(edit_);
}

// Deleting the picked item clears the text in the box; the program expects the list and
// the text to be apart.
template <class Change>
void Win32ComboBox::KeepingText(const Change& change) {
  const std::wstring shown = WindowText(Handle());
  change();
  if (WindowText(Handle()) != shown) ShowText(shown);
}

}  // namespace tolvane::win32
