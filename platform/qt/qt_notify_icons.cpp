#include "platform/qt/qt_notify_icons.h"

#include <cstring>

#include "platform/qt/qt_form.h"
#include "platform/qt/qt_icon.h"
#include "platform/qt/qt_text.h"

namespace tolvane::qt {

std::optional<std::uint32_t> MouseMessageOf(QSystemTrayIcon::ActivationReason reason,
                                            bool reportsActivationOnly) {
  switch (reason) {
    case QSystemTrayIcon::DoubleClick:
      return kWmLButtonDblClk;
    case QSystemTrayIcon::Trigger:
      return reportsActivationOnly ? kWmLButtonDblClk : kWmLButtonUp;
    case QSystemTrayIcon::Context:
      return kWmRButtonUp;
    case QSystemTrayIcon::MiddleClick:
      return kWmMButtonUp;
    case QSystemTrayIcon::Unknown:
      break;
  }
  return std::nullopt;
}

QtNotifyIcons::QtNotifyIcons(TApplication& application, const QtDesktop& desktop)
    : application_(application), desktop_(desktop) {}

QtNotifyIcons::~QtNotifyIcons() {
  for (auto& [key, entry] : icons_) delete entry.icon;
}

bool QtNotifyIcons::Apply(NotifyIconMessage message, const TNotifyIconData& data) {
  const Key key{data.hWnd, data.uID};
  Entry* entry = Find(key);
  switch (message) {
    case NotifyIconMessage::Add:
      return entry == nullptr && Add(key, data);
    case NotifyIconMessage::Modify:
      if (entry == nullptr) return false;
      Update(*entry, data);
      return true;
    case NotifyIconMessage::Delete:
      if (entry == nullptr) return false;
      // The icon may be the one whose click is being handled.
      entry->icon->hide();
      entry->icon->deleteLater();
      icons_.erase(key);
      return true;
  }
  return false;
}

bool QtNotifyIcons::Add(const Key& key, const TNotifyIconData& data) {
  auto* form = dynamic_cast<QtForm*>(data.hWnd);
  if (form == nullptr) return false;
  if (!reportsActivationOnly_) reportsActivationOnly_ = desktop_.reportsActivationOnly();
  // Owned by the window, so that it never outlives the form it reports to.
  auto* icon = new QSystemTrayIcon(&form->Window());
  QObject::connect(icon, &QSystemTrayIcon::activated, icon,
                   [this, key](QSystemTrayIcon::ActivationReason reason) { Report(key, reason); });
  Entry& entry = icons_[key];
  entry.icon = icon;
  Update(entry, data);
  icon->show();
  return true;
}

void QtNotifyIcons::Update(Entry& entry, const TNotifyIconData& data) {
  if ((data.uFlags & kNifMessage) != 0) entry.callbackMessage = data.uCallbackMessage;
  if ((data.uFlags & kNifIcon) != 0) {
    const auto* icon = dynamic_cast<const QtIcon*>(data.hIcon);
    entry.icon->setIcon(icon != nullptr ? icon->Icon() : QIcon());
  }
  if ((data.uFlags & kNifTip) != 0) {
    const AnsiString tip(data.szTip, strnlen(data.szTip, sizeof data.szTip));
    entry.icon->setToolTip(ShownFromAnsi(tip));
  }
}

void QtNotifyIcons::Report(const Key& key, QSystemTrayIcon::ActivationReason reason) {
  const Entry* entry = Find(key);
  if (entry == nullptr || !entry->callbackMessage) return;
  const auto mouseMessage = MouseMessageOf(reason, reportsActivationOnly_.value_or(false));
  if (!mouseMessage) return;
  TForm& form = *key.first;
  const std::uint32_t message = *entry->callbackMessage;
  const std::uintptr_t id = key.second;
  const std::intptr_t mouse = *mouseMessage;
  application_.Dispatch([&form, message, id, mouse] {
    if (form.OnMessage) {
      const auto handler = form.OnMessage;
      handler(message, id, mouse);
    }
  });
}

QtNotifyIcons::Entry* QtNotifyIcons::Find(const Key& key) {
  const auto found = icons_.find(key);
  if (found == icons_.end()) return nullptr;
  // An icon goes with its window; a later form may have the same address.
  if (found->second.icon.isNull()) {
    icons_.erase(found);
    return nullptr;
  }
  return &found->second;
}

}  // namespace tolvane::qt
