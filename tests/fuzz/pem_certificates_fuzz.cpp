// A CA file's text as a user may name any file: whatever it holds, the reading ends, and
// each certificate it gives back is the base64 of a block that stands in the text.
#include <string>

#include "http/pem_certificates.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane;
  const std::string_view text = fuzz::TextOf(data, size);
  const auto certificates = http::DerCertificatesOfPem(text);
  if (!certificates) return 0;
  std::size_t bytes = 0;
  for (const std::string& der : *certificates) {
    FUZZ_CHECK(!der.empty());
    bytes += der.size();
  }
  // Four digits make three bytes: the certificates never outgrow the text.
  FUZZ_CHECK(bytes <= text.size() / 4 * 3);
  return 0;
}
