// Moves a TLS session's bytes to and from the socket, within the request's deadline and stop.
#include "http/tls_connection.h"

#include <array>
#include <string_view>

#include "http/http_error.h"

namespace tolvane::http {

std::unique_ptr<TlsConnection> TlsConnection::Open(SocketConnection socket,
                                                   std::unique_ptr<TlsSession> session,
                                                   Deadline deadline) {
  auto connection = std::make_unique<TlsConnection>(std::move(socket), std::move(session));
  for (;;) {
    const bool done = connection->session_->Handshake();
    connection->Flush(deadline);
    if (done) return connection;
    if (!connection->Pull(deadline)) {
      throw EHttpError("The server closed the connection during the TLS handshake");
    }
  }
}

void TlsConnection::SendAll(std::string_view bytes, Deadline deadline) {
  session_->Write(bytes);
  Flush(deadline);
}

std::size_t TlsConnection::Receive(char* buffer, std::size_t size, Deadline deadline) {
  for (;;) {
    std::size_t count = 0;
    const auto state = session_->Read(buffer, size, count);
    // Reading may answer the server (a key update), which must not wait for a send.
    Flush(deadline);
    if (state == TlsSession::ReadState::Data) return count;
    if (state == TlsSession::ReadState::Closed) return 0;
    // Anyone on the path can close the socket; only the server can end the session. A reply
    // framed by its length or chunks is never read past its end, so only a reply read to the
    // close comes here.
    if (!Pull(deadline)) {
      throw EHttpError(
          "The server closed the connection without ending the TLS session: the reply may be "
          "cut short");
    }
  }
}

void TlsConnection::Flush(Deadline deadline) {
  const std::string output = session_->TakeOutput();
  if (!output.empty()) socket_.SendAll(output, deadline);
}

bool TlsConnection::Pull(Deadline deadline) {
  std::array<char, 16 * 1024> chunk;
  const auto count = socket_.Receive(chunk.data(), chunk.size(), deadline);
  if (count == 0) return false;
  const std::string_view received(chunk.data(), count);
  // An https URL with the port of a plain server: said as such, the same on every system,
  // where each TLS library has its own words, or waits for a record that never ends.
  if (!heard_ && received.starts_with("HTTP/")) {
    throw EHttpError("The TLS handshake failed: the server answered in plain http");
  }
  heard_ = true;
  session_->Feed(received);
  return true;
}

}  // namespace tolvane::http
