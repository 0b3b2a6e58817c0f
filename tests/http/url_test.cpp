#include "http/url.h"

#include <gtest/gtest.h>

#include "http/http_error.h"
#include "tests/support/case_name.h"

namespace tolvane::http {
namespace {

struct UrlCase {
  const char* url;
  const char* host;
  int port;
  const char* target;
};

class ParseUrlTest : public testing::TestWithParam<UrlCase> {};

TEST_P(ParseUrlTest, SplitsHostPortAndTarget) {
  const auto& c = GetParam();
  const auto url = ParseUrl(c.url);
  EXPECT_EQ(url.host, c.host);
  EXPECT_EQ(url.port, c.port);
  EXPECT_EQ(url.target, c.target);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, ParseUrlTest,
    testing::Values(
        UrlCase{"http://example.com/a/b?x=1", "example.com", 80, "/a/b?x=1"},
        UrlCase{"HTTP://Example.com:8080", "Example.com", 8080, "/"},
        UrlCase{"example.com", "example.com", 80, "/"},
        UrlCase{"example.com:81/p", "example.com", 81, "/p"},
        UrlCase{"http://h?get=x", "h", 80, "/?get=x"},
        UrlCase{"http://[::1]:8000/x", "::1", 8000, "/x"},
        UrlCase{"[2001:db8::7]/x", "2001:db8::7", 80, "/x"},
        // Sent as they stand: spaces, a second "?", "#", a URL in the query, cp932 bytes.
        UrlCase{"h/c.cgi?q=1?get=a b#c", "h", 80, "/c.cgi?q=1?get=a b#c"},
        UrlCase{"h/?u=http://x/y", "h", 80, "/?u=http://x/y"},
        UrlCase{"h/?get=\x93\xfa\x96\x7b", "h", 80, "/?get=\x93\xfa\x96\x7b"}),
    [](const auto& c) { return tolvane::test::CaseNameOf(c.index, std::string(c.param.url)); });

TEST(ParseUrl, UsesTheDefaultPortOnlyWhenTheUrlNamesNone) {
  EXPECT_EQ(ParseUrl("h/x", 8080).port, 8080);
  EXPECT_EQ(ParseUrl("h:81/x", 8080).port, 81);
}

class ParseUrlErrorTest : public testing::TestWithParam<const char*> {};

TEST_P(ParseUrlErrorTest, Refuses) { EXPECT_THROW(ParseUrl(GetParam()), EHttpError); }

INSTANTIATE_TEST_SUITE_P(Urls, ParseUrlErrorTest,
                         testing::Values("ftp://example.com/", "https://u:p/w@example.com/", "",
                                         "http:///x", "http://:80/", "h:/x", "h:abc/x", "h:0/x",
                                         "h:65536/x", "h:-1", "h:123456", "[::1/x", "[::1]x/",
                                         "h/x\r\nX-Injected: 1", "h/x\ny", "h/\x01", "h/\x7f",
                                         "h/x\ty",
                                         // Found by fuzzing: brackets that a redirect lost.
                                         "http://[[x]:649/"),
                         tolvane::test::PrintedCaseName());

struct CredentialsCase {
  const char* url;
  std::string message;
};

const std::string kClear =
    "Credentials in the URL are refused over http, where they would go out in the clear: ";

class CredentialsTest : public testing::TestWithParam<CredentialsCase> {};

// Credentials over http are refused, as they would go out in the clear, and a password never
// reaches a message.
TEST_P(CredentialsTest, AreRefusedWithoutShowingThePassword) {
  try {
    ParseUrl(GetParam().url);
    ADD_FAILURE() << "accepted";
  } catch (const EHttpError& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Urls, CredentialsTest,
    testing::Values(
        CredentialsCase{"http://user:pw@example.com/c.cgi",
                        kClear + "http://user:***@example.com/c.cgi"},
        CredentialsCase{"user:pw@example.com:8080/?get=a@b",
                        kClear + "user:***@example.com:8080/?get=a@b"},
        CredentialsCase{"http://user@example.com/", kClear + "http://user@example.com/"},
        CredentialsCase{"http://u:p@ss:w@[::1]:81/", kClear + "http://u:***@[::1]:81/"},
        // A "/" in the password ends the host part early: still no password shown.
        CredentialsCase{"http://user:pass/word@example.com/",
                        kClear + "http://user:***@example.com/"},
        // Every other message that shows the URL hides it too.
        CredentialsCase{"https://user:pass/word@example.com/",
                        "Credentials in the URL must spell \"/\" as %2F and \"?\" "
                        "as %3F: https://user:***@example.com/"},
        // "?" and "#" in the password, before what reads as the query.
        CredentialsCase{"https://alice:pa#ss@host:0/r",
                        "Invalid port in URL: https://alice:***@host:0/r"},
        CredentialsCase{"https://alice:pa?ss@host/r",
                        "Credentials in the URL must spell \"/\" as %2F and \"?\" "
                        "as %3F: https://alice:***@host/r"},
        CredentialsCase{"http://alice:pa?ss@host/r", kClear + "http://alice:***@host/r"},
        CredentialsCase{"http://alice:pa#ss@host/r", kClear + "http://alice:***@host/r"},
        CredentialsCase{"https://user:pw@example.com:0/",
                        "Invalid port in URL: https://user:***@example.com:0/"},
        CredentialsCase{"ftp://user:pw@example.com/",
                        "Unsupported URL scheme: ftp://user:***@example.com/"}),
    [](const auto& c) { return tolvane::test::CaseNameOf(c.index, std::string(c.param.url)); });

TEST(UrlForMessage, HidesOnlyAPassword) {
  for (const char* url : {"http://example.com/a@b", "http://example.com:81/?get=u:p@x", "h/x",
                          "http://user@example.com/", ""}) {
    EXPECT_EQ(UrlForMessage(url), url);
  }
  EXPECT_EQ(UrlForMessage("//u:p@h/"), "//u:***@h/");
  EXPECT_EQ(UrlForMessage("HTTP://u:@h"), "HTTP://u:***@h");
  EXPECT_EQ(UrlForMessage("https://u:a?b#c@h/e?f@g"), "https://u:***@h/e?f@g");
  // A port before an "@" in the path cannot be told from a password: it is hidden too.
  EXPECT_EQ(UrlForMessage("http://h:81/a@b"), "http://h:***@b");
}

struct RequestCase {
  const char* url;
  const char* request;
};

class RequestTextTest : public testing::TestWithParam<RequestCase> {};

TEST_P(RequestTextTest, IsAnHttp10GetWithHost) {
  EXPECT_EQ(RequestText(ParseUrl(GetParam().url)), GetParam().request);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, RequestTextTest,
    testing::Values(
        RequestCase{"http://example.com", "GET / HTTP/1.0\r\nHost: example.com\r\n\r\n"},
        RequestCase{"example.com:80/a", "GET /a HTTP/1.0\r\nHost: example.com\r\n\r\n"},
        RequestCase{"example.com:8080/a b", "GET /a b HTTP/1.0\r\nHost: example.com:8080\r\n\r\n"},
        RequestCase{"[::1]/", "GET / HTTP/1.0\r\nHost: [::1]\r\n\r\n"},
        RequestCase{"[::1]:81/", "GET / HTTP/1.0\r\nHost: [::1]:81\r\n\r\n"},
        // https: its own port stays out of Host, 80 does not; credentials become Basic.
        RequestCase{"https://h/", "GET / HTTP/1.0\r\nHost: h\r\n\r\n"},
        RequestCase{"https://h:443/", "GET / HTTP/1.0\r\nHost: h\r\n\r\n"},
        RequestCase{"https://h:80/", "GET / HTTP/1.0\r\nHost: h:80\r\n\r\n"},
        RequestCase{"https://Aladdin:open%20sesame@h/",
                    "GET / HTTP/1.0\r\nHost: h\r\nAuthorization: Basic "
                    "QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n"},
        RequestCase{"https://a:%zz@h/",
                    "GET / HTTP/1.0\r\nHost: h\r\nAuthorization: Basic YToleno=\r\n\r\n"}),
    [](const auto& c) { return tolvane::test::CaseNameOf(c.index, std::string(c.param.url)); });

struct LocationCase {
  const char* base;
  const char* location;
  const char* resolved;
};

class ResolveLocationTest : public testing::TestWithParam<LocationCase> {};

TEST_P(ResolveLocationTest, GivesTheAbsoluteUrl) {
  const auto& c = GetParam();
  EXPECT_EQ(ResolveLocation(ParseUrl(c.base), c.location), c.resolved);
}

INSTANTIATE_TEST_SUITE_P(
    Locations, ResolveLocationTest,
    testing::Values(LocationCase{"h/a/b?q", "http://other:81/x", "http://other:81/x"},
                    LocationCase{"h/a/b?q", "HTTPS://other/x", "HTTPS://other/x"},
                    LocationCase{"h:81/a/b?q", "//other/x", "http://other/x"},
                    LocationCase{"h:81/a/b?q", "/x?y", "http://h:81/x?y"},
                    LocationCase{"h/a/b?q=/z", "x", "http://h:80/a/x"},
                    LocationCase{"h", "x", "http://h:80/x"},
                    LocationCase{"h/a/b?q", "?r", "http://h:80/a/b?r"},
                    LocationCase{"[::1]:8000/a/", "b", "http://[::1]:8000/a/b"},
                    // An https base keeps its scheme and leaves its credentials behind.
                    LocationCase{"https://u:p@h/a/b", "c", "https://h:443/a/c"},
                    LocationCase{"https://h/a", "//other/x", "https://other/x"}),
    [](const auto& c) {
      return tolvane::test::CaseNameOf(c.index, std::string(c.param.base) + " " + c.param.location);
    });

}  // namespace
}  // namespace tolvane::http
