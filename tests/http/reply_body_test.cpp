#include "http/reply_body.h"

#include <gtest/gtest.h>

#include <string>

#include "http/http_error.h"

namespace tolvane::http {
namespace {

// Small, so that the bound is reached with short texts.
constexpr std::size_t kBound = 16;

const char* const kChunkedHead = "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n";

enum class End { WithoutClose, AtClose, Error };

struct BodyCase {
  const char* name;
  std::string head;
  std::string bytes;  // what follows the head on the connection
  End end;
  std::string bodyOrCause;  // the body, or a piece of the error's text
};

void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

struct Result {
  End end = End::Error;
  std::string bodyOrCause;
};

// Reads the bytes in pieces of pieceSize, then the close unless the body came whole before.
Result Read(const BodyCase& c, std::size_t pieceSize) {
  try {
    BodyReader reader(c.head, kBound);
    std::string_view rest = c.bytes;
    while (!rest.empty()) {
      reader.Take(rest.substr(0, pieceSize));
      rest.remove_prefix(std::min(pieceSize, rest.size()));
    }
    const End end = reader.Complete() ? End::WithoutClose : End::AtClose;
    reader.Closed();
    return {end, reader.Body()};
  } catch (const EHttpError& error) {
    return {End::Error, error.what()};
  }
}

class ReplyBodyTest : public testing::TestWithParam<BodyCase> {};

// However the bytes are split into reads, the outcome is the same.
TEST_P(ReplyBodyTest, EndsAsItsFramingSays) {
  const BodyCase& c = GetParam();
  for (const std::size_t pieceSize : {c.bytes.size() + 1, std::size_t{1}, std::size_t{3}}) {
    const Result result = Read(c, pieceSize);
    EXPECT_EQ(result.end, c.end) << "pieces of " << pieceSize << ": " << result.bodyOrCause;
    if (c.end == End::Error) {
      EXPECT_NE(result.bodyOrCause.find(c.bodyOrCause), std::string::npos) << result.bodyOrCause;
    } else {
      EXPECT_EQ(result.bodyOrCause, c.bodyOrCause) << "pieces of " << pieceSize;
    }
  }
}

const std::string kOk = "HTTP/1.0 200 OK\r\n";
const std::string kChunked = kChunkedHead;
const std::string kSixteen(kBound, 'x');

INSTANTIATE_TEST_SUITE_P(
    Bodies, ReplyBodyTest,
    testing::Values(
        // Up to the close.
        BodyCase{"NoLengthRunsToTheClose", kOk, "all of it", End::AtClose, "all of it"},
        BodyCase{"NoLengthAtTheBound", kOk, kSixteen, End::AtClose, kSixteen},
        BodyCase{"NoLengthBeyondTheBound", kOk, kSixteen + "y", End::Error, "too long"},
        BodyCase{"LengthThatIsNoNumber", kOk + "Content-Length: many\r\n", "ab", End::Error,
                 "not a whole number"},
        // Content-Length.
        BodyCase{"LengthEndsTheBody", kOk + "Content-Length: 3\r\n", "abcdef", End::WithoutClose,
                 "abc"},
        BodyCase{"ZeroLength", kOk + "Content-Length: 0\r\n", "", End::WithoutClose, ""},
        BodyCase{"ShorterThanItsLength", kOk + "Content-Length: 10\r\n", "short", End::Error,
                 "shorter than its Content-Length"},
        BodyCase{"LengthsThatAgree", kOk + "Content-Length: 2\r\nContent-Length: 2, 02\r\n", "abc",
                 End::WithoutClose, "ab"},
        BodyCase{"LengthsThatDisagree", kOk + "Content-Length: 2\r\nContent-Length: 3\r\n", "abc",
                 End::Error, "disagree"},
        BodyCase{"LengthListThatDisagrees", kOk + "Content-Length: 2, 3\r\n", "abc", End::Error,
                 "disagree"},
        BodyCase{"LengthBeyondTheBound", kOk + "Content-Length: 17\r\n", "", End::Error,
                 "too long"},
        // No body, whatever the head says.
        BodyCase{"NoContent", "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n", "after",
                 End::WithoutClose, ""},
        BodyCase{"NotModified", "HTTP/1.1 304 Not Modified\r\nTransfer-Encoding: chunked\r\n", "",
                 End::WithoutClose, ""},
        // Chunks.
        BodyCase{"Chunks", kChunked, "5\r\nhello\r\n6;name=value\r\n world\r\n0\r\n\r\nafter",
                 End::WithoutClose, "hello world"},
        BodyCase{"NoChunkBeforeTheLast", kChunked, "0\r\n\r\n", End::WithoutClose, ""},
        BodyCase{"TrailersPassedOver", kChunked, "2\r\nab\r\n0\r\nX-Sum: 1\r\nX-More: 2\r\n\r\n",
                 End::WithoutClose, "ab"},
        BodyCase{"HexSizesAnyCaseAndLeadingZeros", kChunked, "00A\r\n0123456789\r\n0\r\n\r\n",
                 End::WithoutClose, "0123456789"},
        BodyCase{"BareLineFeeds", kChunked, "2\nab\n1 ;x\nc\n0\n\n", End::WithoutClose, "abc"},
        BodyCase{"ChunksPassOverContentLength", kChunked + std::string("Content-Length: 99\r\n"),
                 "1\r\na\r\n0\r\n\r\n", End::WithoutClose, "a"},
        BodyCase{"ChunkedLastOfTheCodings",
                 kOk + "Transfer-Encoding: gzip\r\ntransfer-encoding: CHUNKED\r\n",
                 "1\r\nz\r\n0\r\n\r\n", End::WithoutClose, "z"},
        BodyCase{"ChunkedNotLastRunsToTheClose", kOk + "Transfer-Encoding: chunked, gzip\r\n",
                 "1\r\nz\r\n", End::AtClose, "1\r\nz\r\n"},
        BodyCase{"ChunksAtTheBound", kChunked, "8\r\nxxxxxxxx\r\n8\r\nxxxxxxxx\r\n0\r\n\r\n",
                 End::WithoutClose, kSixteen},
        BodyCase{"ChunksBeyondTheBound", kChunked, "8\r\nxxxxxxxx\r\n9\r\nxxxxxxxxx\r\n0\r\n\r\n",
                 End::Error, "too long"},
        BodyCase{"ChunkSizeBeyondTheBound", kChunked, "11\r\n", End::Error, "too long"},
        BodyCase{"ChunkSizeBeyondAnyNumber", kChunked, "fffffffffffffffffffffffff\r\n", End::Error,
                 "too long"},
        BodyCase{"EmptySize", kChunked, "\r\nab\r\n0\r\n\r\n", End::Error, "chunk size"},
        BodyCase{"SizeNotHex", kChunked, "g\r\n", End::Error, "chunk size"},
        BodyCase{"NegativeSize", kChunked, "-1\r\n", End::Error, "chunk size"},
        BodyCase{"SizeWithAPrefix", kChunked, "0x2\r\nab\r\n0\r\n\r\n", End::Error, "chunk size"},
        BodyCase{"BlankBeforeTheSize", kChunked, " 2\r\nab\r\n0\r\n\r\n", End::Error, "chunk size"},
        BodyCase{"WordAfterTheSize", kChunked, "2 x\r\nab\r\n0\r\n\r\n", End::Error, "chunk size"},
        BodyCase{"ChunkLongerThanItsSize", kChunked, "2\r\nabc\r\n0\r\n\r\n", End::Error,
                 "longer than its size"},
        BodyCase{"CarriageReturnAloneAfterAChunk", kChunked, "2\r\nab\r0\r\n\r\n", End::Error,
                 "longer than its size"},
        BodyCase{"CloseInsideAChunk", kChunked, "5\r\nhel", End::Error, "closed before"},
        BodyCase{"CloseWithoutTheLastChunk", kChunked, "5\r\nhello\r\n", End::Error,
                 "closed before"},
        BodyCase{"CloseInsideTheTrailers", kChunked, "1\r\na\r\n0\r\nX-Sum: 1\r\n", End::Error,
                 "closed before"},
        BodyCase{"EndlessExtension", kChunked,
                 "1;" + std::string(BodyReader::kMaxFramingBytes, 'e'), End::Error,
                 "framing of the reply too long"},
        BodyCase{"EndlessTrailers", kChunked,
                 "0\r\n" + std::string(BodyReader::kMaxFramingBytes / 8, 't') + "\r\n" +
                     std::string(BodyReader::kMaxFramingBytes, 'u'),
                 End::Error, "framing of the reply too long"}),
    [](const testing::TestParamInfo<BodyCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tolvane::http
