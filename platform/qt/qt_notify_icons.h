// The notification-area icons on QSystemTrayIcon, kept as the shell keeps its records.
#pragma once

#include <QPointer>
#include <QSystemTrayIcon>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "platform/application.h"
#include "platform/qt/qt_desktop.h"
#include "platform/tray_icon.h"

namespace tolvane::qt {

// The mouse message that an activation of an icon stands for, or none. Where the desktop
// reports only activations, activating is the gesture that stands for the double click.
std::optional<std::uint32_t> MouseMessageOf(QSystemTrayIcon::ActivationReason reason,
                                            bool reportsActivationOnly);

// The application's notification-area icons, kept as the shell keeps them: one per form and
// identifier. Each lives as long as its form at most, and reports mouse events to the form
// through TForm::OnMessage.
class QtNotifyIcons {
 public:
  QtNotifyIcons(TApplication& application, const QtDesktop& desktop);
  ~QtNotifyIcons();
  QtNotifyIcons(const QtNotifyIcons&) = delete;
  QtNotifyIcons& operator=(const QtNotifyIcons&) = delete;

  // Adding an icon that exists, or changing or removing one that does not, fails. An icon
  // added while the desktop has no notification area appears when one starts.
  bool Apply(NotifyIconMessage message, const TNotifyIconData& data);

 private:
  using Key = std::pair<TForm*, std::uint32_t>;
  struct Entry {
    QPointer<QSystemTrayIcon> icon;
    std::optional<std::uint32_t> callbackMessage;
  };

  bool Add(const Key& key, const TNotifyIconData& data);
  static void Update(Entry& entry, const TNotifyIconData& data);
  void Report(const Key& key, QSystemTrayIcon::ActivationReason reason);
  Entry* Find(const Key& key);

  TApplication& application_;
  const QtDesktop& desktop_;
  // Asked once, when the first icon is made: Qt too decides the kind of icon only once.
  std::optional<bool> reportsActivationOnly_;
  std::map<Key, Entry> icons_;
};

}  // namespace tolvane::qt
