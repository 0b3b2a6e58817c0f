// Splits a get reply into fields, reading code page 932 characters whole.
#include "request/reply_fields.h"

#include "text/cp932.h"
#include "text/strings.h"

namespace tolvane::request {
namespace {

bool IsFieldBreak(char c) { return c == ',' || c == '\r' || c == '\n'; }

bool IsQuote(char c) { return c == '\'' || c == '"'; }

// The length in bytes of the character at position: a lead byte takes the byte after it as
// the second half of its character. No valid second byte is below 0x40, so this matters
// only for damaged text, which is read the way the ANSI platform reads it.
size_t CharLength(const AnsiString& text, size_t position) {
  const bool doubleByte = position + 1 < text.size() &&
                          rtl::IsCp932LeadByte(static_cast<unsigned char>(text[position]));
  return doubleByte ? 2 : 1;
}

}  // namespace

std::vector<AnsiString> SplitReplyFields(const AnsiString& text) {
  std::vector<AnsiString> fields;
  size_t position = 0;
  while (position < text.size()) {
    while (position < text.size() && IsFieldBreak(text[position])) ++position;
    const size_t start = position;
    char openQuote = '\0';
    while (position < text.size()) {
      const size_t length = CharLength(text, position);
      if (length == 1) {
        const char c = text[position];
        if (openQuote != '\0') {
          if (c == openQuote) openQuote = '\0';
        } else if (IsQuote(c)) {
          openQuote = c;
        } else if (IsFieldBreak(c)) {
          break;
        }
      }
      position += length;
    }
    if (position > start) fields.push_back(text.substr(start, position - start));
    if (position < text.size()) ++position;  // the break that ended the field
  }
  return fields;
}

AnsiString StatusText(const AnsiString& body) { return body.substr(0, body.find('\0')); }

AnsiString FailureReason(const AnsiString& body) {
  const AnsiString line = rtl::Trim(body.substr(0, body.find_first_of(AnsiString("\r\n\0", 3))));
  AnsiString reason;
  for (size_t position = 0; position < line.size();) {
    const size_t length = CharLength(line, position);
    const auto byte = static_cast<unsigned char>(line[position]);
    AnsiString shown = line.substr(position, length);
    if (length == 1 && (byte < 0x20 || byte == 0x7F)) {
      constexpr char kHex[] = "0123456789ABCDEF";
      shown = AnsiString("\\x") + kHex[byte >> 4] + kHex[byte & 15];
    }
    if (reason.size() + shown.size() > kMaxReasonBytes) return reason + "...";
    reason += shown;
    position += length;
  }
  return reason;
}

AnsiString AddressText(const AnsiString& statusText) {
  const std::vector<AnsiString> fields = SplitReplyFields(rtl::Trim(statusText));
  return fields.size() == 2 ? rtl::Trim(fields.front()) : AnsiString();
}

}  // namespace tolvane::request
