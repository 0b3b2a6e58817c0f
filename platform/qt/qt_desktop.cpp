// The real desktop's answers: the tray Qt sees, StatusNotifierItem hosts, xdg-open.
#include "platform/qt/qt_desktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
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

// xdg-open itself rather than QDesktopServices, which starts it and never learns its end: on
// a desktop without a browser it starts, finds nothing and says so only by its exit status.
bool OpenWithXdgOpen(const QUrl& url, std::function<void()> foundNothing) {
  constexpr int kNoToolFound = 3;  // xdg-open: "a required tool could not be found"
  // Never deleted while it runs: a browser that xdg-open keeps in the foreground outlives
  // the program rather than being killed with it.
  auto* opener = new QProcess;
  opener->setProgram(QStringLiteral("xdg-open"));
  opener->setArguments({url.toString(QUrl::FullyEncoded)});
  opener->setProcessChannelMode(QProcess::ForwardedChannels);
  opener->setStandardInputFile(QProcess::nullDevice());
  QObject::connect(
      opener, &QProcess::finished, opener,
      [opener, foundNothing = std::move(foundNothing)](int code, QProcess::ExitStatus status) {
        opener->deleteLater();
        if (status == QProcess::NormalExit && code == kNoToolFound) foundNothing();
      });
  opener->start();
  if (opener->waitForStarted()) return true;
  delete opener;
  return false;
}

}  // namespace

QtDesktop RealDesktop() {
  return {
      [] { return QSystemTrayIcon::isSystemTrayAvailable(); },
      [] { return StatusNotifierHostRegistered(); },
      OpenWithXdgOpen,
      [] { return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty(); },
  };
}

}  // namespace tolvane::qt
