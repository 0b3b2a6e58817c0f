// Whether a settings file's text holds a password, which makes the file its owner's alone.
#pragma once

#include <string_view>

namespace tolvane::rtl {

// Whether a value of the text (what follows the "=" of a line) is a URL with a password in
// it: "https://user:password@host/", with or without its scheme, the password holding any
// byte. The password ends at the last "@" ahead of the query, or ahead of the path when that
// "@" comes later, as the messages that hide it read it.
bool HoldsUrlPassword(std::string_view text);

}  // namespace tolvane::rtl
