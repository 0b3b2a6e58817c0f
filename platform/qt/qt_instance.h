// The Qt backend's one running window per settings file, over a local socket.
#pragma once

#include <QLocalServer>
#include <QString>
#include <functional>
#include <memory>

namespace tolvane::qt {

// The one process of a user that runs for a key: a local socket in the user's runtime
// folder, named after the key, that later starts connect to in order to ask it forward.
class QtInstance {
 public:
  // Where the socket of key lies: a name that only the key decides, in the user's own
  // runtime folder.
  static QString SocketPath(const QString& key);

  // True when this process now runs for key; false when another does, which has then been
  // asked forward. anotherStart runs here whenever a later start asks.
  bool Claim(const QString& key, std::function<void()> anotherStart);

 private:
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace tolvane::qt
