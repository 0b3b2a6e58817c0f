// Adds, changes and removes tray icons, and turns their activations into mouse messages.
#include "platform/qt/qt_notify_icons.h"

#include "platform/notify_icon_change.h"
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
  if (!NotifyIconMessageApplies(message, entry != nullptr)) return false;
  switch (message) {
    case NotifyIconMessage::Add:
      return Add(key, data);
    case NotifyIconMessage::Modify:
      Update(*entry, data);
      return true;
    case NotifyIconMessage::Delete:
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
  const NotifyIconChange change = ChangeOf(data);
  if (change.callbackMessage) entry.callbackMessage = change.callbackMessage;
  if (change.icon) {
    const auto* icon = dynamic_cast<const QtIcon*>(*change.icon);
    entry.icon->setIcon(icon != nullptr ? icon->Icon() : QIcon());
  }
  if (change.tip) entry.icon->setToolTip(ShownFromAnsi(*change.tip));
}

void QtNotifyIcons::Report(const Key& key, QSystemTrayIcon::ActivationReason reason) {
  const Entry* entry = Find(key);
  if (entry == nullptr || !entry->callbackMessage) return;
  const auto mouseMessage = MouseMessageOf(reason, reportsActivationOnly_.value_or(false));
  if (!mouseMessage) return;
  key.first->RaiseMessage(application_, *entry->callbackMessage, key.second, *mouseMessage);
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
