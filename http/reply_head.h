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

// The value of the first header line of the head with that name (any case), without the
// blanks around it; empty when there is no such line.
std::string HeaderValue(std::string_view head, std::string_view name);

// The values of every header line of the head with that name (any case), in order, each
// without the blanks around it.
std::vector<std::string> HeaderValues(std::string_view head, std::string_view name);

// The body length the head gives in Content-Length; none when it gives none or its one value
// is not a whole number. A length too long to hold is the largest number held. Throws
// EHttpError when the head gives more than one value (in several lines or as a list) and
// they disagree: which one frames the body cannot be told.
std::optional<std::size_t> ContentLength(std::string_view head);

// Whether the head says that the body comes in chunks: "chunked" is the last coding that
// Transfer-Encoding names.
bool IsChunked(std::string_view head);

}  // namespace tolvane::http
