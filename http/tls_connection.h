// https over a socket: the portable half of TLS, which does every wait.
#pragma once

#include <memory>

#include "http/connection.h"
#include "http/socket_connection.h"
#include "http/tls_session.h"

namespace tolvane::http {

// A TLS session over a connected socket. Every byte goes through the socket's waits, so the
// handshake, like every send and receive, ends at the deadline and at once on a stop.
class TlsConnection final : public Connection {
 public:
  // Shakes hands over socket with a session just started (TlsSession::Start, before the
  // connection, so that a CA file that cannot be read or a build without TLS connects to
  // nothing). Throws EHttpCertificateError when the server's certificate does not verify,
  // EHttpError when the handshake fails, the server answers in plain http, closes during
  // the handshake, or the deadline passes first.
  static std::unique_ptr<TlsConnection> Open(SocketConnection socket,
                                             std::unique_ptr<TlsSession> session,
                                             Deadline deadline);

  void SendAll(std::string_view bytes, Deadline deadline) override;
  // 0 once the server has ended the session (close_notify). Throws EHttpError when the socket
  // closes without that: a reply read to the close could have been cut short by anyone.
  std::size_t Receive(char* buffer, std::size_t size, Deadline deadline) override;

  TlsConnection(SocketConnection socket, std::unique_ptr<TlsSession> session)
      : socket_(std::move(socket)), session_(std::move(session)) {}

 private:
  void Flush(Deadline deadline);
  // Moves what the server sent into the session; false when the server has closed.
  bool Pull(Deadline deadline);

  SocketConnection socket_;
  std::unique_ptr<TlsSession> session_;
  bool heard_ = false;  // whether the server has sent anything yet
};

}  // namespace tolvane::http
