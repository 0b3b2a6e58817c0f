// The head of a reply: its status line and header lines, as a server sends them.
#include "platform/rtl/http/reply_head.h"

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
  }
  return 0;
}
