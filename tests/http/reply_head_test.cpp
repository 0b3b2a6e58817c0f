#include "http/reply_head.h"

#include <gtest/gtest.h>

#include <limits>

#include "http/http_error.h"
#include "tests/support/case_name.h"

namespace tolvane::http {
namespace {

struct StatusCase {
  const char* name;
  const char* head;
  int status;
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << testing::PrintToString(c.head); }

class ReplyStatusTest : public testing::TestWithParam<StatusCase> {};

TEST_P(ReplyStatusTest, IsTheStatusOfAnHttpStatusLineOnly) {
  EXPECT_EQ(ReplyStatus(GetParam().head), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Heads, ReplyStatusTest,
    testing::Values(StatusCase{"Ok", "HTTP/1.0 200 OK\r\nA: 404\r\n", 200},
                    StatusCase{"NoReason", "HTTP/1.1 404\n", 404},
                    StatusCase{"ReasonRightAfterTheNumber", "HTTP/1.0 302Found", 302},
                    StatusCase{"Interim", "HTTP/1.1 100 Continue\r\n", 100},
                    StatusCase{"Highest", "HTTP/1.0 999\r", 999},
                    StatusCase{"LongVersion", "HTTP/12.34 200 OK", 200}, StatusCase{"Empty", "", 0},
                    StatusCase{"NoStatus", "HTTP/1.0\r\n", 0},
                    StatusCase{"WordBeforeTheNumber", "HTTP/1.0 OK 200\r\n", 0},
                    StatusCase{"TwoSpaces", "HTTP/1.0  200\r\n", 0},
                    StatusCase{"MinusOne", "HTTP/1.0 -1\r\n", 0},
                    StatusCase{"MinusTwoHundred", "HTTP/1.0 -200\r\n", 0},
                    StatusCase{"NumberOnALaterLine", "HTTP/1.0\r\nX: 1 200\r\n", 0},
                    StatusCase{"Word", "FOO\r\n", 0},
                    StatusCase{"NotHttpWithAHugeNumber", "H 99999999999999999999", 0},
                    StatusCase{"FourDigits", "HTTP/1.0 2000", 0},
                    StatusCase{"TwoDigits", "HTTP/1.0 20", 0},
                    StatusCase{"BelowOneHundred", "HTTP/1.0 099 X", 0},
                    StatusCase{"LowerCaseName", "http/1.0 200 OK", 0},
                    StatusCase{"VersionWithoutADot", "HTTP/1 200 OK", 0},
                    StatusCase{"VersionWithoutAMajor", "HTTP/.0 200 OK", 0},
                    StatusCase{"LeadingSpace", " HTTP/1.0 200 OK", 0},
                    StatusCase{"BinaryBytes", "\x89PNG\r\n\x1a\n", 0}),
    [](const testing::TestParamInfo<StatusCase>& param) { return std::string(param.param.name); });

TEST(HeaderValue, FindsTheFirstLineOfThatNameInAnyCase) {
  const char* head =
      "HTTP/1.0 302 Found\r\nX-Location: /no\r\nlocation:  /yes \r\nLocation: /second\r\n";
  EXPECT_EQ(HeaderValue(head, "Location"), "/yes");
  EXPECT_EQ(HeaderValue("HTTP/1.0 302\nLOCATION:/lf\n", "Location"), "/lf");
  EXPECT_EQ(HeaderValue("HTTP/1.0 302\r\nServer: x\r\n", "Location"), "");
  EXPECT_EQ(HeaderValue("Location: /status-line\r\n", "Location"), "");
}

TEST(MediaType, IsTheTypeInLowerCaseWithoutItsParameters) {
  EXPECT_EQ(MediaType("HTTP/1.0 200\r\ncontent-type:  Text/Plain ; charset=Shift_JIS\r\n"),
            "text/plain");
  EXPECT_EQ(MediaType("HTTP/1.0 403\r\nContent-Type: text/html\r\n"), "text/html");
  EXPECT_EQ(MediaType("HTTP/1.0 200\r\nServer: x\r\n"), "");
}

TEST(ContentLength, IsAWholeNumberOrNone) {
  EXPECT_EQ(ContentLength("HTTP/1.0 200 OK\r\ncontent-length:  12 \r\n"), 12u);
  EXPECT_EQ(ContentLength("HTTP/1.0 200 OK\r\nContent-Length: 0\r\n"), 0u);
  EXPECT_EQ(ContentLength("HTTP/1.0 200 OK\r\nContent-Length: 99999999999999999999999\r\n"),
            std::numeric_limits<std::size_t>::max());
  EXPECT_EQ(ContentLength("HTTP/1.0 200 OK\r\n"), std::nullopt);
  // Folding another line is no concern of the length.
  EXPECT_EQ(ContentLength("HTTP/1.0 200 OK\r\nX-A: a\r\n b\r\nContent-Length: 3\r\n"), 3u);
}

TEST(ContentLength, ThatIsNoPlainNumberIsAnError) {
  for (const char* head :
       {"HTTP/1.0 200 OK\r\nContent-Length:\r\n", "HTTP/1.0 200 OK\r\nContent-Length: -1\r\n",
        "HTTP/1.0 200 OK\r\nContent-Length: +5\r\n", "HTTP/1.0 200 OK\r\nContent-Length: 1 2\r\n",
        "HTTP/1.0 200 OK\r\nContent-Length: 0x10\r\n",
        "HTTP/1.0 200 OK\r\nContent-Length:\r\n 5\r\n",
        "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\t6\r\n"}) {
    EXPECT_THROW(ContentLength(head), EHttpError) << head;
  }
}

TEST(ContentLength, IsOneValueHoweverOftenGiven) {
  EXPECT_EQ(ContentLength("HTTP/1.0 200 OK\r\nContent-Length: 7\r\nContent-Length: 7\r\n"), 7u);
  EXPECT_EQ(ContentLength("HTTP/1.0 200 OK\r\nContent-Length: 7 , 007\r\n"), 7u);
  for (const char* head : {"HTTP/1.0 200 OK\r\nContent-Length: 7\r\ncontent-length: 8\r\n",
                           "HTTP/1.0 200 OK\r\nContent-Length: 7, 8\r\n",
                           "HTTP/1.0 200 OK\r\nContent-Length: 7\r\nContent-Length: x\r\n",
                           "HTTP/1.0 200 OK\r\nContent-Length: x\r\nContent-Length: 7\r\n",
                           "HTTP/1.0 200 OK\r\nContent-Length: 7,\r\n"}) {
    EXPECT_THROW(ContentLength(head), EHttpError) << head;
  }
}

TEST(IsChunked, WhenChunkedIsTheLastCoding) {
  EXPECT_TRUE(IsChunked("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n"));
  EXPECT_TRUE(IsChunked("HTTP/1.1 200 OK\ntransfer-encoding:  Chunked \n"));
  EXPECT_TRUE(IsChunked("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n"));
  EXPECT_TRUE(
      IsChunked("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n"));
  EXPECT_FALSE(IsChunked("HTTP/1.1 200 OK\r\n"));
  EXPECT_FALSE(IsChunked("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip\r\n"));
  EXPECT_FALSE(IsChunked("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunkedx\r\n"));
  EXPECT_FALSE(IsChunked("Transfer-Encoding: chunked\r\n"));
  EXPECT_THROW(IsChunked("HTTP/1.1 200 OK\r\nTransfer-Encoding:\r\n chunked\r\n"), EHttpError);
}

}  // namespace
}  // namespace tolvane::http
