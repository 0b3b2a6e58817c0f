// The body of a reply, as the service sends it.
#include "request/reply_fields.h"

#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane;
  const AnsiString body(fuzz::TextOf(data, size));
  const AnsiString status = request::StatusText(body);
  FUZZ_CHECK(status.find('\0') == AnsiString::npos && body.starts_with(status));

  std::size_t searchFrom = 0;
  for (const AnsiString& field : request::SplitReplyFields(status)) {
    FUZZ_CHECK(!field.empty());
    const char first = field.front();
    FUZZ_CHECK(first != ',' && first != '\r' && first != '\n');
    // The fields are pieces of the text, in order.
    const auto at = status.find(field, searchFrom);
    FUZZ_CHECK(at != AnsiString::npos);
    searchFrom = at + field.size();
  }

  const AnsiString address = request::AddressText(status);
  FUZZ_CHECK(address.empty() || (static_cast<unsigned char>(address.front()) > ' ' &&
                                 static_cast<unsigned char>(address.back()) > ' '));
  return 0;
}
