#pragma once

#include <string>
#include <string_view>

namespace tolvane::http {

// The status of a reply: the number that follows the first space of its first line; 0
// when that line carries none, as when the server closed without answering.
int ReplyStatus(std::string_view head);

// The value of the first header line of the head with that name (any case), without the
// blanks around it; empty when there is no such line.
std::string HeaderValue(std::string_view head, std::string_view name);

}  // namespace tolvane::http
