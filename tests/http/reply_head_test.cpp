#include "platform/rtl/http/reply_head.h"

#include <gtest/gtest.h>

#include <limits>

namespace tolvane::http {
namespace {

struct StatusCase {
  const char* head;
  int status;
};

class ReplyStatusTest : public testing::TestWithParam<StatusCase> {};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << testing::PrintToString(c.head); }

TEST_P(ReplyStatusTest, IsTheStatusOfAnHttpStatusLineOnly) {
  EXPECT_EQ(ReplyStatus(GetParam().head), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Heads, ReplyStatusTest,
    testing::Values(StatusCase{"HTTP/1.0 200 OK\r\nA: 404\r\n", 200},
                    StatusCase{"HTTP/1.1 404\n", 404}, StatusCase{"HTTP/1.0 302Found", 302},
                    StatusCase{"HTTP/1.1 100 Continue\r\n", 100}, StatusCase{"HTTP/1.0 999\r", 999},
                    StatusCase{"HTTP/12.34 200 OK", 200}, StatusCase{"", 0},
                    StatusCase{"HTTP/1.0\r\n", 0}, StatusCase{"HTTP/1.0 OK 200\r\n", 0},
                    StatusCase{"HTTP/1.0  200\r\n", 0}, StatusCase{"HTTP/1.0 -1\r\n", 0},
                    StatusCase{"HTTP/1.0 -200\r\n", 0}, StatusCase{"HTTP/1.0\r\nX: 1 200\r\n", 0},
                    StatusCase{"FOO\r\n", 0}, StatusCase{"H 99999999999999999999", 0},
                    StatusCase{"HTTP/1.0 2000", 0}, StatusCase{"HTTP/1.0 20", 0},
                    StatusCase{"HTTP/1.0 099 X", 0}, StatusCase{"http/1.0 200 OK", 0},
                    StatusCase{"HTTP/1 200 OK", 0}, StatusCase{"HTTP/.0 200 OK", 0},
                    StatusCase{" HTTP/1.0 200 OK", 0}, StatusCase{"\x89PNG\r\n\x1a\n", 0}));

TEST(HeaderValue, FindsTheFirstLineOfThatNameInAnyCase) {
  const char* head =
      "HTTP/1.0 302 Found\r\nX-Location: /no\r\nlocation:  /yes \r\nLocation: /second\r\n";
  EXPECT_EQ(HeaderValue(head, "Location"), "/yes");
  EXPECT_EQ(HeaderValue("HTTP/1.0 302\nLOCATION:/lf\n", "Location"), "/lf");
  EXPECT_EQ(HeaderValue("HTTP/1.0 302\r\nServer: x\r\n", "Location"), "");
  EXPECT_EQ(HeaderValue("Location: /status-line\r\n", "Location"), "");
}

TEST(ContentLength, IsAWholeNumberOrNone) {
  EXPECT_EQ(ContentLength("HTTP/1.0 200 OK\r\ncontent-length:  12 \r\n"), 12u);
  EXPECT_EQ(ContentLength("HTTP/1.0 200 OK\r\nContent-Length: 0\r\n"), 0u);
  EXPECT_EQ(ContentLength("HTTP/1.0 200 OK\r\nContent-Length: 99999999999999999999999\r\n"),
            std::numeric_limits<std::size_t>::max());
  for (const char* head :
       {"HTTP/1.0 200 OK\r\n", "HTTP/1.0 200 OK\r\nContent-Length:\r\n",
        "HTTP/1.0 200 OK\r\nContent-Length: -1\r\n", "HTTP/1.0 200 OK\r\nContent-Length: 1 2\r\n",
        "HTTP/1.0 200 OK\r\nContent-Length: 0x10\r\n"}) {
    EXPECT_EQ(ContentLength(head), std::nullopt) << head;
  }
}

}  // namespace
}  // namespace tolvane::http
