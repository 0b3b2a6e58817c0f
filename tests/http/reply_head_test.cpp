#include "platform/rtl/http/reply_head.h"

#include <gtest/gtest.h>
#include "tests/support/case_name.h"

namespace tolvane::http {
namespace {

struct StatusCase {
  const char* head;
  int status;
};

class ReplyStatusTest : public testing::TestWithParam<StatusCase> {};

TEST_P(ReplyStatusTest, IsTheNumberAfterTheFirstSpace) {
  EXPECT_EQ(ReplyStatus(GetParam().head), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Heads, ReplyStatusTest,
    testing::Values(StatusCase{"HTTP/1.0 200 OK\r\nA: 404\r\n", 200},
                    StatusCase{"HTTP/1.1 404\n", 404}, StatusCase{"HTTP/1.0 302Found", 302},
                    StatusCase{"", 0}, StatusCase{"HTTP/1.0\r\n", 0},
                    StatusCase{"HTTP/1.0 OK 200\r\n", 0}, StatusCase{"HTTP/1.0  200\r\n", 0},
                    StatusCase{"HTTP/1.0 -1\r\n", 0}, StatusCase{"HTTP/1.0\r\nX: 1 200\r\n", 0},
                    StatusCase{"H 99999999999999999999", 2147483647}),
    [](const auto& c) { return tolvane::test::CaseNameOf(c.index, std::string(c.param.head)); });

TEST(HeaderValue, FindsTheFirstLineOfThatNameInAnyCase) {
  const char* head =
      "HTTP/1.0 302 Found\r\nX-Location: /no\r\nlocation:  /yes \r\nLocation: /second\r\n";
  EXPECT_EQ(HeaderValue(head, "Location"), "/yes");
  EXPECT_EQ(HeaderValue("HTTP/1.0 302\nLOCATION:/lf\n", "Location"), "/lf");
  EXPECT_EQ(HeaderValue("HTTP/1.0 302\r\nServer: x\r\n", "Location"), "");
  EXPECT_EQ(HeaderValue("Location: /status-line\r\n", "Location"), "");
}

}  // namespace
}  // namespace tolvane::http
