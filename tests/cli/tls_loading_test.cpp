// OpenSSL is loaded for https only: what a tolvane-cli process has mapped while its request
// waits for the reply, for a plain http URL and for an https one.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tests/support/loopback_server.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_pki.h"
#include "tests/support/tls_test_server.h"

namespace tolvane::cli {
namespace {

using namespace std::chrono_literals;
using test::LoopbackServer;
using test::TlsTestServer;

// Limits each wait separately: for the request, for the release and for the end of the process.
constexpr auto kBound = 10s;
const std::string kReply = "HTTP/1.0 200 OK\r\n\r\n198.51.100.4,x\r\n";

// Holds every reply until the test has looked at the client, and tells the test when a
// request has come.
class ReplyGate {
 public:
  // Runs inside the server's reply handler, so the client stays blocked on its reply meanwhile.
  // The result of the wait is ignored on purpose of the bound: after 10 s the reply goes out even
  // without a release, and a failed test cannot hang the server.
  std::string Hold(const std::string& reply) {
    std::unique_lock lock(mutex_);
    arrived_ = true;
    changed_.notify_all();
    changed_.wait_for(lock, kBound, [this] { return released_; });
    return reply;
  }
  // False when no request came within the bound. The flag is kept under the mutex, so a request
  // that arrived before this call is still seen.
  bool WaitForRequest() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kBound, [this] { return arrived_; });
  }
  void Release() {
    const std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool arrived_ = false;
  bool released_ = false;
};

// Gives an empty string when the process is gone or its maps cannot be read; the caller must tell
// that apart from a library that is not mapped.
std::string MapsOf(pid_t pid) {
  std::ostringstream maps;
  maps << std::ifstream("/proc/" + std::to_string(pid) + "/maps").rdbuf();
  return maps.str();
}

struct Scheme {
  const char* what;
  bool https;
};

void PrintTo(const Scheme& scheme, std::ostream* os) { *os << scheme.what; }

class TlsLoadingTest : public testing::TestWithParam<Scheme> {
 protected:
  ReplyGate gate;
  // Declared before pki, which is built from this folder's path.
  test::ScratchDir folder;
  test::TestPki pki{folder.path().string()};
};

TEST_P(TlsLoadingTest, OpenSslIsMappedForHttpsOnly) {
  const bool https = GetParam().https;
  // Just one of the two servers is started. Both are destroyed before the fixture's gate, which
  // their handlers use.
  std::optional<LoopbackServer> plain;
  std::optional<TlsTestServer> tls;
  std::vector<std::string> args = {"get", "--name", "alice", "--config", folder / "empty.ini"};
  if (https) {
    const auto files = pki.Make("server", {.subject = "localhost"});
    tls.emplace(TlsTestServer::Options{.certificateFile = files.certificate, .keyFile = files.key},
                [this](const std::string&) { return gate.Hold(kReply); });
    args.insert(args.end(), {"--url", "https://localhost:" + std::to_string(tls->Port()) + "/r.cgi",
                             "--ca-file", pki.CaFile()});
  } else {
    plain.emplace([this](LoopbackServer::Connection& c) { c.Send(gate.Hold(kReply)); });
    args.insert(args.end(), {"--url", plain->BaseUrl() + "/r.cgi"});
  }
  // The file must exist before the process starts, as its path is already among the arguments.
  test::WriteFileBytes(folder / "empty.ini", "");
  CliProcess get(folder, args);

  // From here until Release the client is waiting for its reply, so its maps are read while it is
  // alive and, for https, after the TLS handshake has loaded what it needs.
  ASSERT_TRUE(gate.WaitForRequest()) << test::FileBytes(folder / "err").value_or("");
  const std::string maps = MapsOf(get.Pid());
  // Comes before the assertions, so that a failing one does not leave the reply held until the
  // bound runs out.
  gate.Release();
  // Proves that the maps were really read. Without it an empty text would pass the http case,
  // which expects no library.
  ASSERT_NE(maps.find("/libc.so"), std::string::npos) << maps;
  for (const char* library : {"/libssl.so", "/libcrypto.so"}) {
    // Checks both directions: https must have each library mapped, http must have neither.
    EXPECT_EQ(maps.find(library) != std::string::npos, https) << library << " in\n" << maps;
  }

  const std::optional<int> status = get.WaitForEnd(kBound);
  ASSERT_TRUE(status.has_value());
  // The status is the raw one from wait, so it has to be an ordinary exit before its exit code
  // means anything.
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
      << *status << ": " << test::FileBytes(folder / "err").value_or("");
  EXPECT_EQ(test::FileBytes(folder / "out"), "198.51.100.4\n");
}

INSTANTIATE_TEST_SUITE_P(Schemes, TlsLoadingTest,
                         testing::Values(Scheme{"Http", false}, Scheme{"Https", true}),
                         [](const auto& scheme) { return std::string(scheme.param.what); });

}  // namespace
}  // namespace tolvane::cli
