// The Qt backend's one running window per settings file, over a local socket.
#pragma once

#include <QSocketNotifier>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolvane::qt {

// The one process of a user that runs for a key: a local socket in the user's runtime
// folder, named after the key, that later starts connect to in order to ask it forward.
class QtInstance {
 public:
  QtInstance() = default;
  QtInstance(const QtInstance&) = delete;
  QtInstance& operator=(const QtInstance&) = delete;
  ~QtInstance();

  // Where the socket of key lies: a name that only the key decides, in the user's own
  // runtime folder.
  static QString SocketPath(const QString& key);

  // True when this process now runs for key; false when another does, which has then been
  // asked forward. anotherStart runs here whenever a later start asks.
  bool Claim(const QString& key, std::function<void()> anotherStart);

 private:
  // A later start's connection, until it has asked or gone.
  struct Connection {
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();
    int socket = -1;
    std::unique_ptr<QSocketNotifier> watcher;
    std::string received;
  };

  void Accept();
  void Read(Connection& connection);

  int listening_ = -1;
  std::unique_ptr<QSocketNotifier> watcher_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::function<void()> anotherStart_;
};

}  // namespace tolvane::qt
