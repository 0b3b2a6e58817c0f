// Takes a body as it arrives in any pieces, chunks and their sizes included, within bounds.
#include "http/reply_body.h"

#include <algorithm>

#include "http/http_error.h"
#include "http/reply_head.h"
#include "text/strings.h"

namespace tolvane::http {
namespace {

// The line without its LF and a CR before it; a line end alone gives an empty line.
std::string_view WithoutLineEnd(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

}  // namespace

BodyReader::BodyReader(std::string_view head, std::size_t maxBodyBytes)
    : maxBodyBytes_(maxBodyBytes), chunked_(IsChunked(head)) {
  // These never have a body, whatever their head says of one: a 304 may give the length of
  // what it stands for.
  const int status = ReplyStatus(head);
  if (status == 204 || status == 304) {
    chunked_ = false;
    complete_ = true;
    return;
  }
  if (chunked_) return;
  length_ = ContentLength(head);
  if (length_ && *length_ > maxBodyBytes_) throw EHttpError("Reply body too long");
  complete_ = length_ == 0u;
}

void BodyReader::Take(std::string_view bytes) {
  if (complete_) return;
  if (chunked_) {
    TakeChunked(bytes);
  } else if (length_) {
    Append(bytes.substr(0, *length_ - body_.size()));
    complete_ = body_.size() == *length_;
  } else {
    Append(bytes);
  }
}

void BodyReader::Closed() {
  if (complete_) return;
  if (chunked_) throw EHttpError("The server closed before the last chunk of the reply");
  if (length_) throw EHttpError("Reply body shorter than its Content-Length");
  complete_ = true;
}

void BodyReader::Append(std::string_view bytes) {
  if (bytes.size() > maxBodyBytes_ - body_.size()) throw EHttpError("Reply body too long");
  body_.append(bytes);
}

bool BodyReader::TakeLine(std::string_view& bytes) {
  const auto newline = bytes.find('\n');
  const auto taken = newline == std::string_view::npos ? bytes.size() : newline + 1;
  framingBytes_ += taken;
  if (framingBytes_ > kMaxFramingBytes) throw EHttpError("Chunk framing of the reply too long");
  line_.append(bytes.substr(0, taken));
  bytes.remove_prefix(taken);
  return newline != std::string_view::npos;
}

// "SIZE" in hex, then optional blanks and ";extensions", which are passed over.
void BodyReader::EndSizeLine() {
  std::string_view line = WithoutLineEnd(line_);
  const std::size_t room = maxBodyBytes_ - body_.size();
  std::size_t size = 0;
  std::size_t digits = 0;
  for (; digits < line.size() && rtl::HexDigitValue(line[digits]) >= 0; ++digits) {
    const auto digit = static_cast<std::size_t>(rtl::HexDigitValue(line[digits]));
    if (size > room / 16 || size * 16 + digit > room) throw EHttpError("Reply body too long");
    size = size * 16 + digit;
  }
  line.remove_prefix(digits);
  while (line.starts_with(' ') || line.starts_with('\t')) line.remove_prefix(1);
  if (digits == 0 || (!line.empty() && !line.starts_with(';'))) {
    throw EHttpError("Malformed chunk size in the reply");
  }
  line_.clear();
  chunkLeft_ = size;
  part_ = size == 0 ? Part::Trailers : Part::Data;
}

void BodyReader::TakeChunked(std::string_view bytes) {
  while (!bytes.empty() && !complete_) {
    switch (part_) {
      case Part::SizeLine:
        if (TakeLine(bytes)) EndSizeLine();
        break;
      case Part::Data: {
        const auto taken = std::min(chunkLeft_, bytes.size());
        Append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
        chunkLeft_ -= taken;
        if (chunkLeft_ == 0) part_ = Part::DataEnd;
        break;
      }
      case Part::DataEnd: {
        // Nothing but a line end may follow the data: judged byte by byte, so that a chunk
        // longer than its size is refused at once.
        const char byte = bytes.front();
        const bool fits = byte == '\n' || (byte == '\r' && !carriageReturn_);
        if (!fits) throw EHttpError("A chunk of the reply is longer than its size");
        if (++framingBytes_ > kMaxFramingBytes) {
          throw EHttpError("Chunk framing of the reply too long");
        }
        bytes.remove_prefix(1);
        carriageReturn_ = byte == '\r';
        if (!carriageReturn_) part_ = Part::SizeLine;
        break;
      }
      case Part::Trailers:
        if (TakeLine(bytes)) {
          // Trailer lines are passed over; an empty line ends the body.
          complete_ = WithoutLineEnd(line_).empty();
          line_.clear();
        }
        break;
    }
  }
}

}  // namespace tolvane::http
