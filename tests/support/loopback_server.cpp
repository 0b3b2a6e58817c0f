/*
 * Serves each loopback connection with a handler that the test supplies. The listener runs Serve
 * on the connection's own thread; it reads the request head, records it under the mutex, wakes
 * those waiting for it and then runs the handler. Where a socket call would block, the thread
 * waits for readiness or the stop signal, so a stop also ends a read or send under way.
 */
#include "tests/support/loopback_server.h"

#include <optional>

namespace tolvane::test {
namespace {

// A request head longer than this is not read further.
constexpr std::size_t kMaxRequestHead = 64 * 1024;

// Bare line feeds end a head as well, so "GET / HTTP/1.0\n\n" is complete.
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
  // A head cut short by a close, a stop or the size limit still counts and reaches the handler;
  // only a connection that sent nothing is dropped.
  return !head_.empty();
}

void LoopbackServer::Connection::Send(std::string_view bytes) {
  while (!gone_ && !bytes.empty()) {
    const auto sent = socket_.Send(bytes);
    if (sent >= 0) {
      // A send may take only part: if 4 of 10 bytes go, the next round offers the other 6.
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
      listener_(std::move(bindAddress), [this](StreamSocket socket, const StopSignal& stop) {
        Serve(std::move(socket), stop);
      }) {}

std::string LoopbackServer::BaseUrl() const { return listener_.BaseUrl("http"); }

std::vector<std::string> LoopbackServer::RequestHeads() const {
  const std::lock_guard lock(mutex_);
  return heads_;
}

bool LoopbackServer::WaitForRequests(std::size_t n, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The condition is tested under the lock before any wait, so heads that came before the call
  // count too.
  return headArrived_.wait_for(lock, timeout, [&] { return heads_.size() >= n; });
}

LoopbackServer::Handler LoopbackServer::Respond(std::string response) {
  return [response = std::move(response)](Connection& connection) { connection.Send(response); };
}

void LoopbackServer::Serve(StreamSocket socket, const StopSignal& stop) {
  Connection connection(std::move(socket), stop);
  if (connection.ReadHead()) {
    {
      const std::lock_guard lock(mutex_);
      // Recorded before the handler runs, so a test can see a request whose handler is still
      // holding back its answer.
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
