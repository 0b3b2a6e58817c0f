// The conversions both systems share on top of their own table: replacing bad bytes one by one.
#include "text/cp932.h"

#include <cstddef>

namespace tolvane::rtl {

std::string Utf8FromCp932Replacing(const AnsiString& text) {
  if (auto whole = Utf8FromCp932(text)) return *whole;
  std::string utf8;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length =
        IsCp932LeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
    if (auto character = Utf8FromCp932(text.substr(at, length))) {
      utf8 += *character;
      at += length;
    } else {
      utf8 += "\xEF\xBF\xBD";
      ++at;
    }
  }
  return utf8;
}

}  // namespace tolvane::rtl
