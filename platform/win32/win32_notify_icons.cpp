// Shell records of the program's icons, added again whenever the taskbar starts.
#include "platform/win32/win32_notify_icons.h"

#include <cstring>

#include "platform/notify_icon_change.h"
#include "platform/win32/win32_form.h"
#include "platform/win32/win32_icon.h"
#include "platform/win32/win32_text.h"

namespace tolvane::win32 {

// An icon is removed even where the shell refused it: it may have taken it late (Offer).
Win32NotifyIcons::~Win32NotifyIcons() {
  for (auto& [key, entry] : icons_) desktop_.notifyIcon(NIM_DELETE, entry.record);
}

bool Win32NotifyIcons::Apply(NotifyIconMessage message, const TNotifyIconData& data) {
  const Key key{data.hWnd, data.uID};
  const auto found = icons_.find(key);
  if (!NotifyIconMessageApplies(message, found != icons_.end())) return false;
  switch (message) {
    case NotifyIconMessage::Add: {
      const auto* form = dynamic_cast<const Win32Form*>(data.hWnd);
      if (form == nullptr) return false;
      Entry entry{};
      entry.record.cbSize = sizeof entry.record;
      entry.record.hWnd = form->Handle();
      entry.record.uID = data.uID;
      Update(entry.record, data);
      Offer(entry);
      icons_.emplace(key, entry);
      return true;
    }
    case NotifyIconMessage::Modify: {
      Entry& entry = found->second;
      Update(entry.record, data);
      // A change refused is an icon the shell has lost.
      if (!entry.shown || !desktop_.notifyIcon(NIM_MODIFY, entry.record)) Offer(entry);
      return true;
    }
    case NotifyIconMessage::Delete:
      desktop_.notifyIcon(NIM_DELETE, found->second.record);
      icons_.erase(found);
      return true;
  }
  return false;
}

void Win32NotifyIcons::AddAgain(const Win32Form& form) {
  for (auto& [key, entry] : icons_) {
    if (key.first == static_cast<const TForm*>(&form)) Offer(entry);
  }
}

void Win32NotifyIcons::AddMissing() {
  for (auto& [key, entry] : icons_) {
    if (!entry.shown) Offer(entry);
  }
}

bool Win32NotifyIcons::AnyMissing() const {
  for (const auto& [key, entry] : icons_) {
    if (!entry.shown) return true;
  }
  return false;
}

// An add the shell refused may have been taken all the same: a shell too busy to answer in
// time adds the icon later, and then refuses it as one it has. A change it accepts says so.
void Win32NotifyIcons::Offer(Entry& entry) {
  entry.shown =
      desktop_.notifyIcon(NIM_ADD, entry.record) || desktop_.notifyIcon(NIM_MODIFY, entry.record);
}

void Win32NotifyIcons::Forget(const Win32Form& form) {
  for (auto it = icons_.begin(); it != icons_.end();) {
    if (it->first.first == static_cast<const TForm*>(&form)) {
      desktop_.notifyIcon(NIM_DELETE, it->second.record);
      it = icons_.erase(it);
    } else {
      ++it;
    }
  }
}

bool Win32NotifyIcons::Shows(const Win32Form& form) const {
  for (const auto& [key, entry] : icons_) {
    if (key.first == static_cast<const TForm*>(&form) && entry.shown) return true;
  }
  return false;
}

const NOTIFYICONDATAW* Win32NotifyIcons::Record(const Win32Form& form, std::uint32_t id) const {
  const auto found = icons_.find({static_cast<const TForm*>(&form), id});
  return found == icons_.end() ? nullptr : &found->second.record;
}

// The program's record carries flags of the same meaning as the shell's.
void Win32NotifyIcons::Update(NOTIFYICONDATAW& record, const TNotifyIconData& data) {
  const NotifyIconChange change = ChangeOf(data);
  if (change.callbackMessage) {
    record.uFlags |= NIF_MESSAGE;
    record.uCallbackMessage = *change.callbackMessage;
  }
  if (change.icon) {
    const auto* icon = dynamic_cast<const Win32Icon*>(*change.icon);
    record.uFlags |= NIF_ICON;
    record.hIcon = icon != nullptr ? icon->Small() : nullptr;
  }
  if (change.tip) {
    const std::wstring tip = ShownFromAnsi(*change.tip);
    record.uFlags |= NIF_TIP;
    const size_t length = std::min(tip.size(), std::size(record.szTip) - 1);
    std::wmemcpy(record.szTip, tip.data(), length);
    record.szTip[length] = L'\0';
  }
}

}  // namespace tolvane::win32
