// BodyReader, a reply's body framed by its head: none, chunked, Content-Length or the close.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane::http {

// Takes the body of a reply as its bytes arrive, framed as the head says: none for 204 and
// 304, in chunks when Transfer-Encoding ends in "chunked" (Content-Length is then passed
// over), else up to Content-Length, else up to the close. Throws EHttpError (from the
// constructor, Take or Closed) when the head's framing cannot be read, when the body
// outgrows maxBodyBytes, when its chunks are malformed or their framing outgrows its own
// bound, and when the server closes before a body of known end is complete.
class BodyReader {
 public:
  BodyReader(std::string_view head, std::size_t maxBodyBytes);

  // The next bytes received. Once the body is complete, the rest is not part of it.
  void Take(std::string_view bytes);
  // The server closed the connection.
  void Closed();
  // Whether the body has come whole: nothing more is to be read.
  bool Complete() const { return complete_; }
  std::string& Body() { return body_; }

  // Most bytes that frame the chunks of one body (size lines, line ends and trailers).
  static constexpr std::size_t kMaxFramingBytes = 64 * 1024;

 private:
  enum class Part { SizeLine, Data, DataEnd, Trailers };

  void TakeChunked(std::string_view bytes);
  // Takes bytes up to and including the next LF into line_; true once the line is whole.
  bool TakeLine(std::string_view& bytes);
  void EndSizeLine();
  void Append(std::string_view bytes);

  std::size_t maxBodyBytes_;
  bool chunked_;
  std::optional<std::size_t> length_;
  bool complete_ = false;
  std::string body_;

  Part part_ = Part::SizeLine;
  std::size_t chunkLeft_ = 0;
  std::size_t framingBytes_ = 0;
  std::string line_;             // of a size or a trailer, as far as it has come
  bool carriageReturn_ = false;  // the CR of the line end after a chunk has come
};

}  // namespace tolvane::http
