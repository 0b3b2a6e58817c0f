/*
 * Serves TLS on the address it is given until it is destroyed. An acceptor thread polls the
 * listening socket and a stop pipe, and starts a thread for each connection, which does the
 * handshake, reads one request head, sends the handler's reply and closes. Heads and handshake
 * failures are kept under one mutex, so a test can read them while connections run. The destructor
 * stops and joins the acceptor, then joins the connection threads, and only then releases the
 * sockets and the SSL context they use.
 */
#include "tests/support/tls_test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace tolvane::test {
namespace {

// Every wait of a connection ends within this, so that no test can hang on one.
constexpr std::chrono::milliseconds kBound{10000};
// Ends the reading of a head at 65536 bytes when the client never sends the blank line.
constexpr std::size_t kMaxHead = 64 * 1024;

std::string OpenSslReason() {
  // The oldest error in this thread's queue is the one reported. The others are dropped, so they
  // cannot turn up as the reason of a later failure.
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  const char* reason = code != 0 ? ERR_reason_error_string(code) : nullptr;
  return reason != nullptr ? reason : "no reason given";
}

}  // namespace

struct TlsTestServer::Context {
  SSL_CTX* ssl = nullptr;
  ~Context() { SSL_CTX_free(ssl); }
};

TlsTestServer::TlsTestServer(Options options, Handler handler)
    : options_(std::move(options)), handler_(std::move(handler)), context_(new Context) {
  context_->ssl = SSL_CTX_new(TLS_server_method());
  if (context_->ssl == nullptr) {
    // A constructor that throws gets no destructor call, so each failure path here frees the
    // context itself.
    delete context_;
    throw std::runtime_error("SSL_CTX_new");
  }
  if (options_.minVersion != 0 || options_.maxVersion != 0) {
    // Old protocols need the lowest security level to be offered at all.
    SSL_CTX_set_security_level(context_->ssl, 0);
    SSL_CTX_set_cipher_list(context_->ssl, "DEFAULT:@SECLEVEL=0");
  }
  if (options_.minVersion != 0) SSL_CTX_set_min_proto_version(context_->ssl, options_.minVersion);
  if (options_.maxVersion != 0) SSL_CTX_set_max_proto_version(context_->ssl, options_.maxVersion);
  if (SSL_CTX_use_certificate_chain_file(context_->ssl, options_.certificateFile.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(context_->ssl, options_.keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
    delete context_;
    throw std::runtime_error("the server's certificate: " + OpenSslReason());
  }
  // Only an IPv6 address has a colon in its text.
  const bool ipv6 = options_.bindAddress.find(':') != std::string::npos;
  listening_ = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_storage address{};
  socklen_t length = 0;
  if (ipv6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&address);
    in6->sin6_family = AF_INET6;
    ::inet_pton(AF_INET6, options_.bindAddress.c_str(), &in6->sin6_addr);
    length = sizeof(sockaddr_in6);
  } else {
    auto* in4 = reinterpret_cast<sockaddr_in*>(&address);
    in4->sin_family = AF_INET;
    ::inet_pton(AF_INET, options_.bindAddress.c_str(), &in4->sin_addr);
    length = sizeof(sockaddr_in);
  }
  // The port is still zero in the address, so bind lets the system pick one, and getsockname then
  // writes it over the address for port_ to read. The chain stops at the first call that fails,
  // which leaves errno to that call.
  if (listening_ < 0 || ::bind(listening_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listening_, 16) != 0 ||
      ::getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(stopPipe_, O_CLOEXEC) != 0) {
    // Copied before close, which may change errno.
    const std::string why = std::strerror(errno);
    if (listening_ >= 0) ::close(listening_);
    delete context_;
    throw std::runtime_error("cannot serve on " + options_.bindAddress + ": " + why);
  }
  port_ = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                     : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  // Started last, because the thread uses the context, the listening socket and the pipe at once.
  acceptor_ = std::thread([this] { Accept(); });
}

TlsTestServer::~TlsTestServer() {
  const char byte = 0;
  [[maybe_unused]] const auto written = ::write(stopPipe_[1], &byte, 1);
  acceptor_.join();
  // With the acceptor joined nothing adds to servers_ any more, so it can be walked without a
  // lock. Each join waits for its connection to finish.
  for (auto& server : servers_) server.join();
  ::close(listening_);
  ::close(stopPipe_[0]);
  ::close(stopPipe_[1]);
  delete context_;
}

std::string TlsTestServer::BaseUrl() const {
  const bool ipv6 = options_.bindAddress.find(':') != std::string::npos;
  const std::string host = ipv6 ? "[" + options_.bindAddress + "]" : options_.bindAddress;
  return "https://" + host + ":" + std::to_string(port_);
}

std::vector<std::string> TlsTestServer::RequestHeads() const {
  const std::lock_guard lock(mutex_);
  // The copy is made while the lock is held, so the caller gets a snapshot that running
  // connections cannot change.
  return heads_;
}

std::vector<std::string> TlsTestServer::HandshakeFailures() const {
  const std::lock_guard lock(mutex_);
  return failures_;
}

void TlsTestServer::Accept() {
  for (;;) {
    pollfd entries[] = {{listening_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (::poll(entries, 2, -1) < 0 && errno != EINTR) return;
    if (entries[1].revents != 0) return;
    if (entries[0].revents == 0) continue;
    // Left blocking, unlike the sockets of StreamSocket::Accept, since Serve relies on blocking
    // calls with timeouts.
    const int socket = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket >= 0) servers_.emplace_back([this, socket] { Serve(socket); });
  }
}

void TlsTestServer::Serve(int socket) {
  // Blocking calls, each bounded, so that a client that goes away cannot hold a thread.
  const timeval bound{static_cast<time_t>(kBound.count() / 1000), 0};
  ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
  ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
  SSL* ssl = SSL_new(context_->ssl);
  SSL_set_fd(ssl, socket);
  if (SSL_accept(ssl) != 1) {
    const std::lock_guard lock(mutex_);
    failures_.push_back(OpenSslReason());
  } else {
    std::string head;
    // Read byte by byte, so that reading stops right after the blank line and takes nothing of a
    // body.
    while (head.size() < kMaxHead && !head.ends_with("\r\n\r\n")) {
      char byte = 0;
      // A close, an error or a timeout ends the head early; what has come is still recorded and
      // given to the handler.
      if (SSL_read(ssl, &byte, 1) != 1) break;
      head += byte;
    }
    {
      // Recorded before the reply is sent, so a test that has its reply also finds the head.
      const std::lock_guard lock(mutex_);
      heads_.push_back(head);
    }
    // Called without the lock and on the connection's thread, so handlers of several connections
    // can run at the same time.
    const std::string reply = handler_(head);
    std::string_view rest = reply;
    while (!rest.empty()) {
      const int written = SSL_write(ssl, rest.data(), static_cast<int>(rest.size()));
      if (written <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(written));
    }
    // One call sends close_notify and does not wait for the client's.
    if (options_.endsSession) SSL_shutdown(ssl);
  }
  // SSL_set_fd leaves the socket with the caller, so freeing ssl does not close it.
  SSL_free(ssl);
  ERR_clear_error();
  ::shutdown(socket, SHUT_WR);
  ::close(socket);
}

}  // namespace tolvane::test
