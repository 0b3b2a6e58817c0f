#include "tests/support/handshake_fault_server.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tolvane::test {
namespace {

using Clock = std::chrono::steady_clock;

// Every connection ends within this, so that no test can hang on one.
constexpr std::chrono::seconds kConnectionBound{30};
// Far above a client's hello; a client that sends more is not read further.
constexpr std::size_t kMostBytesTaken = 1 << 20;
constexpr std::chrono::milliseconds kDripInterval{100};
constexpr char kTlsHandshakeRecord = 0x16;

// A plain http server's answer to bytes it cannot read as a request.
constexpr std::string_view kPlainReply =
    "HTTP/1.0 400 Bad Request\r\nContent-Type: text/plain\r\n\r\nnot a request\r\n";

// Beyond the 0x502F bytes that "P/" announces as a record's length.
constexpr std::size_t kLongPage = 24 * 1024;

// A handshake record that announces 16 KiB and never ends.
std::string DripRecord() {
  return std::string("\x16\x03\x03\x40\x00", 5) + std::string(200, '\x02');
}

// The one connection's socket and its bounds.
class Peer {
 public:
  Peer(StreamSocket socket, const StopSignal& stop)
      : socket_(std::move(socket)), stop_(stop), end_(Clock::now() + kConnectionBound) {}

  // Waits for the client's bytes until the deadline and takes what has come, at most size
  // bytes: how many; 0 when the client closed, the server stopped or a bound passed.
  std::size_t Take(char* buffer, std::size_t size, Clock::time_point deadline) {
    if (deadline > end_) deadline = end_;
    while (taken_ < kMostBytesTaken) {
      const auto received = socket_.Receive(buffer, size);
      if (received > 0) {
        taken_ += static_cast<std::size_t>(received);
        return static_cast<std::size_t>(received);
      }
      if (received != StreamSocket::kWouldBlock) {
        gone_ = true;
        return 0;
      }
      const Woken woken = WaitFor(socket_, Readiness::kReadable, &stop_, deadline);
      if (woken != Woken::kReady) {
        gone_ = woken != Woken::kTimedOut || deadline == end_;
        return 0;
      }
    }
    gone_ = true;
    return 0;
  }
  std::size_t Take(char* buffer, std::size_t size) { return Take(buffer, size, end_); }

  // Sends every byte unless the client goes, the server stops or the bound passes first.
  bool Send(std::string_view bytes) {
    while (!gone_ && !bytes.empty()) {
      const auto sent = socket_.Send(bytes);
      if (sent >= 0) {
        bytes.remove_prefix(static_cast<std::size_t>(sent));
      } else if (sent != StreamSocket::kWouldBlock ||
                 WaitFor(socket_, Readiness::kWritable, &stop_, end_) != Woken::kReady) {
        gone_ = true;
      }
    }
    return !gone_;
  }

  // Takes and drops the client's bytes until it closes, the server stops or the bound passes.
  void DrainUntilClosed() {
    char buffer[4096];
    while (!gone_) Take(buffer, sizeof buffer);
  }

  // An orderly close: the client reads the end of the stream, never a reset for bytes left
  // unread, because the socket closes only once the client has gone.
  void CloseInOrder() {
    socket_.ShutdownSending();
    DrainUntilClosed();
  }

  bool Gone() const { return gone_; }

 private:
  StreamSocket socket_;
  const StopSignal& stop_;
  const Clock::time_point end_;
  std::size_t taken_ = 0;
  bool gone_ = false;
};

}  // namespace

HandshakeFaultServer::HandshakeFaultServer(Mode mode, std::string bindAddress)
    : mode_(mode),
      listener_(std::move(bindAddress), [this](StreamSocket socket, const StopSignal& stop) {
        Serve(std::move(socket), stop);
      }) {}

std::string HandshakeFaultServer::BaseUrl() const { return listener_.BaseUrl("https"); }

std::size_t HandshakeFaultServer::HandshakesBegun() const {
  const std::lock_guard lock(mutex_);
  return handshakesBegun_;
}

void HandshakeFaultServer::NoteFirstBytes(char first) {
  if (first != kTlsHandshakeRecord) return;
  const std::lock_guard lock(mutex_);
  ++handshakesBegun_;
}

void HandshakeFaultServer::Serve(StreamSocket socket, const StopSignal& stop) {
  Peer peer(std::move(socket), stop);
  char first[4096];
  // The drip starts at once, as a server that speaks first would; the others answer the hello.
  if (mode_ != Mode::Drip) {
    if (peer.Take(first, sizeof first) == 0) return;
    NoteFirstBytes(first[0]);
  }
  switch (mode_) {
    case Mode::CloseAtOnce:
      break;
    case Mode::Stall:
      peer.DrainUntilClosed();
      break;
    case Mode::Drip: {
      bool counted = false;
      const std::string record = DripRecord();
      for (std::size_t sent = 0; sent < record.size() && !peer.Gone(); ++sent) {
        if (!peer.Send(std::string_view(record).substr(sent, 1))) break;
        // Takes what the client sends meanwhile, so that its hello never stops the drip.
        const auto next = Clock::now() + kDripInterval;
        while (!peer.Gone() && Clock::now() < next) {
          if (peer.Take(first, sizeof first, next) > 0 && !counted) {
            counted = true;
            NoteFirstBytes(first[0]);
          }
        }
      }
      break;
    }
    case Mode::PlainReply:
      peer.Send(kPlainReply);
      break;
    case Mode::LongPlainReply:
      peer.Send(std::string(kPlainReply) + std::string(kLongPage, '.'));
      break;
  }
  peer.CloseInOrder();
}

}  // namespace tolvane::test
