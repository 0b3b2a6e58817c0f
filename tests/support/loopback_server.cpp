#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace tolvane::test {
namespace {

// A request head longer than this is not read further.
constexpr std::size_t kMaxRequestHead = 64 * 1024;

[[noreturn]] void ThrowSystemError(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

void MakeNonBlocking(int handle) {
  ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) | O_NONBLOCK);
}

// Whether the call that just failed only has to wait and be made again.
bool MayRetry() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

bool HeadComplete(const std::string& head) {
  return head.ends_with("\r\n\r\n") || head.ends_with("\n\n");
}

}  // namespace

bool LoopbackServer::Connection::WaitReady(short events) const {
  pollfd entries[] = {{handle_, events, 0}, {stopHandle_, POLLIN, 0}};
  while (::poll(entries, 2, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return entries[1].revents == 0;
}

bool LoopbackServer::Connection::ReadHead() {
  // Byte by byte, so that nothing after the head is taken from the client.
  while (!HeadComplete(head_) && head_.size() < kMaxRequestHead) {
    char byte = 0;
    const auto received = ::recv(handle_, &byte, 1, 0);
    if (received == 1) {
      head_ += byte;
    } else if (received == 0 || !MayRetry() || !WaitReady(POLLIN)) {
      break;
    }
  }
  return !head_.empty();
}

void LoopbackServer::Connection::Send(std::string_view bytes) {
  while (!gone_ && !bytes.empty()) {
    const auto sent = ::send(handle_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
      bytesSent_ += static_cast<std::size_t>(sent);
    } else if (!MayRetry() || !WaitReady(POLLOUT)) {
      gone_ = true;
    }
  }
}

void LoopbackServer::Connection::WaitForClientClose() {
  char buffer[4096];
  while (!gone_) {
    const auto received = ::recv(handle_, buffer, sizeof buffer, 0);
    if (received == 0 || (received < 0 && (!MayRetry() || !WaitReady(POLLIN)))) gone_ = true;
  }
}

bool LoopbackServer::Connection::Pause(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  while (!gone_) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return true;
    // The client sends nothing after its request, so the socket turns readable only when
    // the client closes it.
    pollfd entries[] = {{handle_, POLLIN, 0}, {stopHandle_, POLLIN, 0}};
    const int ready = ::poll(entries, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) gone_ = true;
    if (entries[0].revents != 0 || entries[1].revents != 0) gone_ = true;
  }
  return false;
}

LoopbackServer::LoopbackServer(Handler handler, std::string bindAddress)
    : handler_(std::move(handler)), bindAddress_(std::move(bindAddress)) {
  sockaddr_storage address{};
  socklen_t length = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
  if (::inet_pton(AF_INET, bindAddress_.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    length = sizeof *v4;
  } else if (::inet_pton(AF_INET6, bindAddress_.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    length = sizeof *v6;
  } else {
    throw std::system_error(EINVAL, std::generic_category(), "not an address: " + bindAddress_);
  }

  listenHandle_ = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenHandle_ < 0) ThrowSystemError("socket");
  if (::bind(listenHandle_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listenHandle_, 16) != 0 ||
      ::getsockname(listenHandle_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    const int error = errno;
    ::close(listenHandle_);
    throw std::system_error(error, std::generic_category(), "bind " + bindAddress_);
  }
  port_ = ntohs(address.ss_family == AF_INET ? v4->sin_port : v6->sin6_port);
  if (::pipe(stopPipe_) != 0) {
    ::close(listenHandle_);
    ThrowSystemError("pipe");
  }
  MakeNonBlocking(listenHandle_);
  acceptor_ = std::thread([this] { Accept(); });
}

LoopbackServer::~LoopbackServer() {
  const char stop = 0;
  [[maybe_unused]] const auto written = ::write(stopPipe_[1], &stop, 1);
  acceptor_.join();
  for (auto& server : servers_) server.join();
  ::close(listenHandle_);
  ::close(stopPipe_[0]);
  ::close(stopPipe_[1]);
}

std::string LoopbackServer::BaseUrl() const {
  const bool ipv6 = bindAddress_.find(':') != std::string::npos;
  return "http://" + (ipv6 ? "[" + bindAddress_ + "]" : bindAddress_) + ":" + std::to_string(port_);
}

std::vector<std::string> LoopbackServer::RequestHeads() const {
  const std::lock_guard lock(mutex_);
  return heads_;
}

bool LoopbackServer::WaitForRequests(std::size_t n, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return headArrived_.wait_for(lock, timeout, [&] { return heads_.size() >= n; });
}

LoopbackServer::Handler LoopbackServer::Respond(std::string response) {
  return [response = std::move(response)](Connection& connection) { connection.Send(response); };
}

void LoopbackServer::Accept() {
  for (;;) {
    pollfd entries[] = {{listenHandle_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (::poll(entries, 2, -1) < 0 && errno != EINTR) return;
    if (entries[1].revents != 0) return;
    const int handle = ::accept4(listenHandle_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (handle >= 0) servers_.emplace_back([this, handle] { Serve(handle); });
  }
}

void LoopbackServer::Serve(int handle) {
  Connection connection(handle, stopPipe_[0]);
  if (connection.ReadHead()) {
    {
      const std::lock_guard lock(mutex_);
      heads_.push_back(connection.RequestHead());
    }
    headArrived_.notify_all();
    handler_(connection);
  }
  if (connection.reset_) {
    const linger abort{1, 0};
    ::setsockopt(handle, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  } else {
    ::shutdown(handle, SHUT_WR);
  }
  ::close(handle);
}

}  // namespace tolvane::test
