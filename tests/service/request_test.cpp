#include "service/request.h"

#include <gtest/gtest.h>

#include <system_error>

#include "platform/rtl/blocking_wait.h"
#include "tests/support/loopback_server.h"

namespace tolvane::service {
namespace {

using test::LoopbackServer;

// A wait that cannot start its worker the first time, as when the system has no thread
// left to give, and runs the job like a blocking wait afterwards.
class WaitThatFailsOnce : public TMessageWait {
 public:
  void RunDispatching(const std::function<void()>& job) override {
    if (!failed_) {
      failed_ = true;
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                              "no thread for the request");
    }
    job();
  }

 private:
  bool failed_ = false;
};

// Whatever stops a request, it ends as an error and leaves the client ready for the next.
TEST(SendRequest, AFailureToWaitEndsTheRequestAndTheNextOneWorks) {
  const LoopbackServer server(LoopbackServer::Respond("HTTP/1.0 200 OK\r\n\r\nOK"));
  WaitThatFailsOnce wait;
  TNMHTTP client(wait);
  std::int16_t result = 0;
  client.OnSuccess = [&result](CmdType) { result = 0; };
  client.OnFailure = [&result](CmdType) { result = 1; };
  const AnsiString url = server.BaseUrl() + "/r.cgi";

  EXPECT_EQ(SendRequest(client, result, 1000, RequestKind::Set, url, "alice"),
            RequestOutcome::Error);
  EXPECT_FALSE(client.Busy());
  EXPECT_EQ(SendRequest(client, result, 1000, RequestKind::Set, url, "alice"),
            RequestOutcome::Success);
  EXPECT_EQ(client.Body, "OK");
  ASSERT_EQ(server.RequestHeads().size(), 1u);
  EXPECT_TRUE(server.RequestHeads()[0].starts_with("GET /r.cgi?set=alice "));
}

}  // namespace
}  // namespace tolvane::service
