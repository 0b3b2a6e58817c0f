// A reply as a server sends it, head and body: the body read as the head frames it
// (chunks, Content-Length or the close), whole and in reads of every few sizes.
#include <algorithm>
#include <optional>

#include "http/http_error.h"
#include "http/reply_body.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// Small, so that short inputs reach it.
constexpr std::size_t kBound = 64;

struct Outcome {
  bool completeBeforeClose = false;
  std::string body;
  std::optional<std::string> error;
  bool operator==(const Outcome&) const = default;
};

Outcome Read(std::string_view head, std::string_view bytes, std::size_t pieceSize) {
  Outcome outcome;
  try {
    tolvane::http::BodyReader reader(head, kBound);
    while (!bytes.empty()) {
      reader.Take(bytes.substr(0, pieceSize));
      bytes.remove_prefix(std::min(pieceSize, bytes.size()));
    }
    outcome.completeBeforeClose = reader.Complete();
    reader.Closed();
    outcome.body = reader.Body();
  } catch (const tolvane::EHttpError& error) {
    outcome.error = error.what();
  }
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane;
  const auto reply = fuzz::TextOf(data, size);
  const auto crlf = reply.find("\n\r\n");
  const auto lf = reply.find("\n\n");
  const auto headEnd = std::min(crlf == std::string_view::npos ? crlf : crlf + 3,
                                lf == std::string_view::npos ? lf : lf + 2);
  const auto head = reply.substr(0, headEnd);
  const auto bytes = headEnd == std::string_view::npos ? std::string_view{} : reply.substr(headEnd);

  const Outcome whole = Read(head, bytes, bytes.size() + 1);
  FUZZ_CHECK(whole.body.size() <= kBound && whole.body.size() <= bytes.size());
  // The body never holds more than was sent after the head, and how the bytes are split
  // into reads changes nothing.
  for (const std::size_t pieceSize : {1, 2, 7}) FUZZ_CHECK(Read(head, bytes, pieceSize) == whole);
  return 0;
}
