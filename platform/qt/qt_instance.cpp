// The local socket that says one window runs for a key and brings it forward when asked.
#include "platform/qt/qt_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <filesystem>

namespace tolvane::qt {

namespace {

constexpr int kWaitMs = 2000;
constexpr char kForward[] = "forward\n";

// Two spellings of one file (a link, "..") are one key.
QByteArray CanonicalKey(const QString& key) {
  std::error_code error;
  const std::filesystem::path path(QFile::encodeName(key).toStdString());
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
  return QByteArray::fromStdString(error ? path.string() : canonical.string());
}

}  // namespace

QString QtInstance::SocketPath(const QString& key) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  const QByteArray digest =
      QCryptographicHash::hash(CanonicalKey(key), QCryptographicHash::Sha256).toHex().left(24);
  return folder + QStringLiteral("/tolvane-") + QString::fromLatin1(digest);
}

bool QtInstance::Claim(const QString& key, std::function<void()> anotherStart) {
  const QString path = SocketPath(key);
  // Two starts at once must not both find no socket and both listen.
  QLockFile lock(path + QStringLiteral(".lock"));
  lock.tryLock(kWaitMs);
  {
    QLocalSocket running;
    running.connectToServer(path);
    if (running.waitForConnected(kWaitMs)) {
      running.write(kForward);
      running.waitForBytesWritten(kWaitMs);
      running.disconnectFromServer();
      return false;
    }
  }
  // Nobody answers: a socket left behind by a process that was killed goes.
  QLocalServer::removeServer(path);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(
      server_.get(), &QLocalServer::newConnection, server_.get(),
      [server = server_.get(), anotherStart = std::move(anotherStart)] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
          QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
          QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, anotherStart] {
            if (!socket->readAll().contains('\n')) return;
            socket->disconnectFromServer();
            anotherStart();
          });
        }
      });
  // A process that cannot listen still runs: it only cannot be asked forward.
  server_->listen(path);
  return true;
}

}  // namespace tolvane::qt
