// The head of a reply: its status line and header lines, as a server sends them.
#include "http/reply_head.h"

#include "http/http_error.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane;
  const auto head = fuzz::TextOf(data, size);
  FUZZ_CHECK(http::ReplyStatus(head) >= 0);
  for (const char* name : {"Location", "Content-Length", "location", ""}) {
    const std::string value = http::HeaderValue(head, name);
    FUZZ_CHECK(value.find('\n') == std::string::npos);
    FUZZ_CHECK(value.empty() || (!IsBlank(value.front()) && !IsBlank(value.back())));
    const auto values = http::HeaderValues(head, name);
    FUZZ_CHECK(value == (values.empty() ? std::string() : values.front()));
  }
  // Either one length, none, or an error of a head that gives one: never anything else.
  try {
    const auto length = http::ContentLength(head);
    const auto values = http::HeaderValues(head, "Content-Length");
    FUZZ_CHECK(!length || !values.empty());
  } catch (const EHttpError&) {
    FUZZ_CHECK(!http::HeaderValues(head, "Content-Length").empty());
  }
  try {
    if (http::IsChunked(head)) {
      FUZZ_CHECK(!http::HeaderValues(head, "Transfer-Encoding").empty());
    }
  } catch (const EHttpError&) {
    FUZZ_CHECK(!http::HeaderValues(head, "Transfer-Encoding").empty());
  }
  return 0;
}
