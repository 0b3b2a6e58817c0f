// The real desktop's answers: the tray Qt sees, StatusNotifierItem hosts, xdg-open.
#include "platform/qt/qt_desktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDesktopServices>
#include <QStandardPaths>
#include <QSystemTrayIcon>

namespace tolvane::qt {

namespace {

// Qt's own test for showing icons as StatusNotifierItems rather than XEmbed windows: a
// watcher on the session bus that has a host registered. Asked on the user-interface
// thread, so a silent bus may hold it up only briefly.
bool StatusNotifierHostRegistered() {
  constexpr int kTimeoutMs = 500;
  const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QDBusConnectionInterface* busDaemon = bus.interface();
  if (busDaemon == nullptr || !busDaemon->isServiceRegistered(watcher).value()) return false;
  QDBusMessage get = QDBusMessage::createMethodCall(
      watcher, QStringLiteral("/StatusNotifierWatcher"),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << watcher << QStringLiteral("IsStatusNotifierHostRegistered");
  const QDBusMessage reply = bus.call(get, QDBus::Block, kTimeoutMs);
  return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1 &&
         qvariant_cast<QDBusVariant>(reply.arguments().front()).variant().toBool();
}

}  // namespace

QtDesktop RealDesktop() {
  return {
      [] { return QSystemTrayIcon::isSystemTrayAvailable(); },
      [] { return StatusNotifierHostRegistered(); },
      [](const QUrl& url) { return QDesktopServices::openUrl(url); },
      [] { return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty(); },
  };
}

}  // namespace tolvane::qt
