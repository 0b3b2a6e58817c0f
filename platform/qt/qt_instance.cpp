// The local socket that says one window runs for a key and brings it forward when asked. A
// Unix socket of the system's own, watched by Qt's event loop: Qt's local sockets live in
// its network library, whose start (with Kerberos and proxy libraries behind it) cost the
// window's every start more than a megabyte.
#include "platform/qt/qt_instance.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace tolvane::qt {

namespace {

constexpr int kWaitMs = 2000;
constexpr char kForward[] = "forward\n";
// What a later start sends is one short line; a peer that sends more is not one.
constexpr std::size_t kMostRequest = 64;

// Two spellings of one file (a link, "..") are one key.
QByteArray CanonicalKey(const QString& key) {
  std::error_code error;
  const std::filesystem::path path(QFile::encodeName(key).toStdString());
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
  return QByteArray::fromStdString(error ? path.string() : canonical.string());
}

// The address of the socket at path; nothing when the path is too long for one.
std::optional<sockaddr_un> AddressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return std::nullopt;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// Asks the process listening at path forward; false when none listens there.
bool AskForward(const std::string& path) {
  const auto address = AddressOf(path);
  if (!address) return false;
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  // A process too busy to take connections holds up neither the connect nor the send.
  const timeval bound{kWaitMs / 1000, 0};
  ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
  bool asked = false;
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0) {
    asked = true;
    (void)!::send(socket, kForward, sizeof kForward - 1, MSG_NOSIGNAL);
  }
  ::close(socket);
  return asked;
}

// A socket listening at path that only this user may reach: bound in a folder of its own,
// narrowed, then moved into place, so that it is never open to others even for a moment.
int ListenAt(const std::string& path) {
  std::string folder = path + ".XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) return -1;
  const std::string inFolder = folder + "/socket";
  const auto address = AddressOf(inFolder);
  int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const bool listening =
      address && socket >= 0 &&
      ::bind(socket, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0 &&
      ::chmod(inFolder.c_str(), S_IRUSR | S_IWUSR) == 0 && ::listen(socket, SOMAXCONN) == 0 &&
      ::rename(inFolder.c_str(), path.c_str()) == 0;
  if (!listening) {
    if (socket >= 0) ::close(socket);
    socket = -1;
    ::unlink(inFolder.c_str());
  }
  ::rmdir(folder.c_str());
  return socket;
}

}  // namespace

QtInstance::~QtInstance() {
  connections_.clear();
  watcher_.reset();
  if (listening_ >= 0) ::close(listening_);
}

QString QtInstance::SocketPath(const QString& key) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  const QByteArray digest =
      QCryptographicHash::hash(CanonicalKey(key), QCryptographicHash::Sha256).toHex().left(24);
  return folder + QStringLiteral("/tolvane-") + QString::fromLatin1(digest);
}

bool QtInstance::Claim(const QString& key, std::function<void()> anotherStart) {
  const std::string path = QFile::encodeName(SocketPath(key)).toStdString();
  // Two starts at once must not both find no socket and both listen.
  QLockFile lock(QFile::decodeName(QByteArray::fromStdString(path + ".lock")));
  lock.tryLock(kWaitMs);
  if (AskForward(path)) return false;
  // Nobody answers: a socket left behind by a process that was killed goes.
  ::unlink(path.c_str());
  anotherStart_ = std::move(anotherStart);
  // A process that cannot listen still runs: it only cannot be asked forward.
  listening_ = ListenAt(path);
  if (listening_ >= 0) {
    watcher_ = std::make_unique<QSocketNotifier>(listening_, QSocketNotifier::Read);
    QObject::connect(watcher_.get(), &QSocketNotifier::activated, watcher_.get(),
                     [this] { Accept(); });
  }
  return true;
}

void QtInstance::Accept() {
  for (;;) {
    const int socket = ::accept4(listening_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (socket < 0) return;
    auto connection = std::make_unique<Connection>();
    connection->socket = socket;
    connection->watcher = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    Connection* added = connection.get();
    QObject::connect(added->watcher.get(), &QSocketNotifier::activated, added->watcher.get(),
                     [this, added] { Read(*added); });
    connections_.push_back(std::move(connection));
  }
}

void QtInstance::Read(Connection& connection) {
  char buffer[kMostRequest];
  const ssize_t count = ::recv(connection.socket, buffer, sizeof buffer, 0);
  if (count < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (count > 0) connection.received.append(buffer, static_cast<std::size_t>(count));
  const bool asked = connection.received.find('\n') != std::string::npos;
  if (!asked && count > 0 && connection.received.size() < kMostRequest) return;
  // Asked, gone, or saying too much: the connection has done what it can. Its watcher is
  // the sender of this call, so it goes once the call has returned.
  connection.watcher->setEnabled(false);
  connection.watcher.release()->deleteLater();
  std::erase_if(connections_, [&](const auto& held) { return held.get() == &connection; });
  if (asked && anotherStart_) anotherStart_();
}

QtInstance::Connection::~Connection() {
  watcher.reset();
  if (socket >= 0) ::close(socket);
}

}  // namespace tolvane::qt
