// The drop-down box on Win32, whose text and items stay code page 932 bytes underneath.
#include "platform/win32/win32_combo_box.h"

#include "text/utf16.h"

namespace tolvane::win32 {

Win32ComboBox::Win32ComboBox(HWND window)
    : WindowControl(window), edit_(FindWindowExW(window, nullptr, L"Edit", nullptr)) {}

std::string Win32ComboBox::ShownText() const { return rtl::Utf8FromWide(WindowText(Handle())); }

void Win32ComboBox::ShowText(const std::string& shown) {
  const std::wstring text = rtl::WideFromUtf8(shown);
  SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  input_.Accept(text);
  SetWindowTextW(Handle(), text.c_str());
}

int Win32ComboBox::PickedIndex() const {
  return static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
}

// The box refuses an item when the system has no room for it.
bool Win32ComboBox::ShowItem(const std::string& shown) {
  const std::wstring text = rtl::WideFromUtf8(shown);
  return SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())) >= 0;
}

void Win32ComboBox::RemoveShownItem(int index) {
  SendMessageW(Handle(), CB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void Win32ComboBox::Command(WORD code) {
  if (code == CBN_EDITCHANGE && edit_ != nullptr) input_.Changed(edit_);
}

}  // namespace tolvane::win32
