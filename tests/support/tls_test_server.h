#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tolvane::test {

// A server on a loopback address for the tests of https: a TLS handshake with the certificate
// it is given, then the request head and the handler's reply. Servers that fail the handshake
// without speaking TLS are HandshakeFaultServer's.
class TlsTestServer {
 public:
  struct Options {
    std::string certificateFile;  // PEM, the chain after the leaf
    std::string keyFile;
    int minVersion = 0;  // OpenSSL's version numbers; 0 for its defaults
    int maxVersion = 0;
    std::string bindAddress = "127.0.0.1";  // or "::1"
    // Whether the reply ends with close_notify; without it the socket just closes, as when
    // someone on the path cuts the reply short.
    bool endsSession = true;
  };
  // The reply bytes for a request head.
  using Handler = std::function<std::string(const std::string& requestHead)>;

  // Binds an ephemeral port and serves every connection on its own thread. Throws
  // std::runtime_error when it cannot.
  TlsTestServer(Options options, Handler handler);
  ~TlsTestServer();  // stops, wakes every connection and joins them
  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;

  int Port() const { return port_; }
  // "https://127.0.0.1:PORT" or "https://[::1]:PORT".
  std::string BaseUrl() const;
  std::vector<std::string> RequestHeads() const;
  // What ended each handshake that failed, in OpenSSL's words.
  std::vector<std::string> HandshakeFailures() const;

 private:
  struct Context;
  void Accept();
  void Serve(int socket);

  Options options_;
  Handler handler_;
  Context* context_ = nullptr;
  int listening_ = -1;
  int port_ = 0;
  int stopPipe_[2] = {-1, -1};
  std::thread acceptor_;
  std::vector<std::thread> servers_;
  mutable std::mutex mutex_;
  std::vector<std::string> heads_;
  std::vector<std::string> failures_;
};

}  // namespace tolvane::test
