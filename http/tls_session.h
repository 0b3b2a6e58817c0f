// The system's TLS library behind one interface, in memory only: OpenSSL or Schannel.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tolvane::http {

// Who the server must prove to be, and whom else to trust for it.
struct TlsPeer {
  std::string host;    // a name, or an IP literal without brackets
  std::string caFile;  // PEM certificates trusted besides the system's; empty for none
};

// The system's TLS library over bytes in memory: it never touches a socket, so the
// portable body (TlsConnection) does every wait, with the request's deadline and stop.
// Each system has one source file behind this.
class TlsSession {
 public:
  virtual ~TlsSession() = default;

  // Starts a client session that verifies the server's chain against the system's trust
  // store and peer.caFile, its name or address against peer.host, sends the name (not an
  // address) as SNI, and speaks TLS 1.2 at least. Throws EHttpCertificateError when the
  // CA file cannot be read or holds no certificate, EHttpError when TLS cannot start.
  static std::unique_ptr<TlsSession> Start(const TlsPeer& peer);

  // Bytes that came from the server.
  virtual void Feed(std::string_view received) = 0;
  // Bytes to send to the server, taken.
  virtual std::string TakeOutput() = 0;

  // One more step of the handshake: true once it is complete, false when it needs more
  // bytes from the server. Throws EHttpCertificateError when the server's certificate does
  // not verify (the text names why) and EHttpError for any other failure.
  virtual bool Handshake() = 0;

  // Takes plain bytes to send; their records wait in the output.
  virtual void Write(std::string_view plain) = 0;

  enum class ReadState { Data, NeedInput, Closed };
  // Gives up to size plain bytes into buffer (count set for Data); Closed once the server
  // ended the session with close_notify, and only then. Throws EHttpError on a broken record.
  virtual ReadState Read(char* buffer, std::size_t size, std::size_t& count) = 0;
};

}  // namespace tolvane::http
