// Fills a message's "%s" with bytes as they are: no format string ever sees the text.
#include "text/message_text.h"

namespace tolvane::rtl {

AnsiString MessageWith(const char* pattern, const AnsiString& text) {
  AnsiString message(pattern);
  const size_t at = message.find("%s");
  if (at != AnsiString::npos) message.replace(at, 2, text);
  return message;
}

}  // namespace tolvane::rtl
