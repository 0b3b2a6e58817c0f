// Reading a reply's head: its status and its header values; the body is reply_body.h's.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::http {

// The status of a reply whose first line is an HTTP status line: "HTTP/", a version
// (digits, a dot, digits), one space and a three-digit status from 100, then anything but
// a digit. 0 when the first line is no such line: the reply is not HTTP.
int ReplyStatus(std::string_view head);

// Throws EHttpError when the status line holds a NUL byte, which no server writes and a
// reader of C strings would end the line at.
void CheckStatusLine(std::string_view line);

// The value of the first header line of the head with that name (any case), without the
// blanks around it; empty when there is no such line.
std::string HeaderValue(std::string_view head, std::string_view name);

// The values of every header line of the head with that name (any case), in order, each
// without the blanks around it.
std::vector<std::string> HeaderValues(std::string_view head, std::string_view name);

// The media type that Content-Type names, in lower case, without its parameters ("text/plain"
// of "Text/Plain; charset=Shift_JIS"); empty when the head names none.
std::string MediaType(std::string_view head);

// The body length the head gives in Content-Length; none when it gives none. A length too
// long to hold is the largest number held. Throws EHttpError when a value is not a whole
// number ("-5", "+5", empty), when the head gives more than one value (in several lines or
// as a list) and they disagree, or when the line is folded onto the next: which length
// frames the body cannot be told.
std::optional<std::size_t> ContentLength(std::string_view head);

// Whether the head says that the body comes in chunks: "chunked" is the last coding that
// Transfer-Encoding names. Throws EHttpError when that line is folded onto the next.
bool IsChunked(std::string_view head);

}  // namespace tolvane::http
