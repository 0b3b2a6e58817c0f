#include "platform/qt/qt_desktop.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDesktopServices>
#include <QSystemTrayIcon>

namespace tolvane::qt {

namespace {

// Qt's own test for showing icons as StatusNotifierItems rather than XEmbed windows: a
// watcher on the session bus that has a host registered.
bool StatusNotifierHostRegistered() {
  const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
  QDBusInterface host(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher,
                      QDBusConnection::sessionBus());
  return host.isValid() && host.property("IsStatusNotifierHostRegistered").toBool();
}

}  // namespace

QtDesktop RealDesktop() {
  return {
      [] { return QSystemTrayIcon::isSystemTrayAvailable(); },
      [] { return StatusNotifierHostRegistered(); },
      [](const QUrl& url) { return QDesktopServices::openUrl(url); },
  };
}

}  // namespace tolvane::qt
