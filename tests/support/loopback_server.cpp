#include "tests/support/loopback_server.h"

#include <optional>

namespace tolvane::test {
namespace {

// A request head longer than this is not read further.
constexpr std::size_t kMaxRequestHead = 64 * 1024;

bool HeadComplete(const std::string& head) {
  return head.ends_with("\r\n\r\n") || head.ends_with("\n\n");
}

}  // namespace

bool LoopbackServer::Connection::WaitReady(Readiness readiness) const {
  return WaitFor(socket_, readiness, &stop_, std::nullopt) == Woken::kReady;
}

bool LoopbackServer::Connection::ReadHead() {
  // Byte by byte, so that nothing after the head is taken from the client.
  while (!HeadComplete(head_) && head_.size() < kMaxRequestHead) {
    char byte = 0;
    const auto received = socket_.Receive(&byte, 1);
    if (received == 1) {
      head_ += byte;
    } else if (received != StreamSocket::kWouldBlock || !WaitReady(Readiness::kReadable)) {
      break;
    }
  }
  return !head_.empty();
}

void LoopbackServer::Connection::Send(std::string_view bytes) {
  while (!gone_ && !bytes.empty()) {
    const auto sent = socket_.Send(bytes);
    if (sent >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
      bytesSent_ += static_cast<std::size_t>(sent);
    } else if (sent != StreamSocket::kWouldBlock || !WaitReady(Readiness::kWritable)) {
      gone_ = true;
    }
  }
}

void LoopbackServer::Connection::WaitForClientClose() {
  char buffer[4096];
  while (!gone_) {
    const auto received = socket_.Receive(buffer, sizeof buffer);
    if (received == 0 || received == StreamSocket::kFailed ||
        (received == StreamSocket::kWouldBlock && !WaitReady(Readiness::kReadable))) {
      gone_ = true;
    }
  }
}

bool LoopbackServer::Connection::Pause(std::chrono::milliseconds duration) {
  if (gone_) return false;
  // The client sends nothing after its request, so the socket turns readable only when
  // the client closes it.
  const auto end = std::chrono::steady_clock::now() + duration;
  if (WaitFor(socket_, Readiness::kReadable, &stop_, end) == Woken::kTimedOut) return true;
  gone_ = true;
  return false;
}

LoopbackServer::LoopbackServer(Handler handler, std::string bindAddress)
    : handler_(std::move(handler)),
      bindAddress_(std::move(bindAddress)),
      listening_(StreamSocket::Bound(bindAddress_)) {
  listening_.Listen(16);
  port_ = listening_.Port();
  listening_.MakeNonBlocking();
  acceptor_ = std::thread([this] { Accept(); });
}

LoopbackServer::~LoopbackServer() {
  stop_.Set();
  acceptor_.join();
  for (auto& server : servers_) server.join();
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
  while (WaitFor(listening_, Readiness::kReadable, &stop_, std::nullopt) == Woken::kReady) {
    StreamSocket accepted = listening_.Accept();
    if (!accepted.IsOpen()) continue;
    servers_.emplace_back(
        [this, socket = std::move(accepted)]() mutable { Serve(std::move(socket)); });
  }
}

void LoopbackServer::Serve(StreamSocket socket) {
  Connection connection(std::move(socket), stop_);
  if (connection.ReadHead()) {
    {
      const std::lock_guard lock(mutex_);
      heads_.push_back(connection.RequestHead());
    }
    headArrived_.notify_all();
    handler_(connection);
  }
  if (connection.reset_) {
    connection.socket_.ResetOnClose();
  } else {
    connection.socket_.ShutdownSending();
  }
}

}  // namespace tolvane::test
