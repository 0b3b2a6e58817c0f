// Decimal and hexadecimal numbers from text: the whole text or nothing, within 32 bits.
#include "text/int_conversion.h"

#include <algorithm>
#include <string_view>

#include "text/exceptions.h"
#include "text/message_text.h"
#include "text/strings.h"
#include "text/text_texts.h"

namespace tolvane::rtl {
namespace {

// The hexadecimal digits after one of the prefixes, or nullopt when there is no prefix.
std::optional<std::string_view> HexDigitsAfterPrefix(std::string_view text) {
  for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
    if (text.starts_with(prefix)) return text.substr(prefix.size());
  }
  return std::nullopt;
}

std::optional<std::int32_t> HexValue(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint64_t>(digit);
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  // 80000000 and above are the negative numbers with the same bits.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::optional<std::int32_t> DecimalValue(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

std::optional<std::int32_t> TryStrToInt(const AnsiString& text) {
  std::string_view rest(text);
  rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
  if (const auto hexDigits = HexDigitsAfterPrefix(rest)) return HexValue(*hexDigits);
  return DecimalValue(rest);
}

std::int32_t StrToInt(const AnsiString& text) {
  if (const auto value = TryStrToInt(text)) return *value;
  throw EConvertError(MessageWith(texts::kNotAnInteger, text));
}

std::int32_t StrToIntDef(const AnsiString& text, std::int32_t def) {
  return TryStrToInt(text).value_or(def);
}

}  // namespace tolvane::rtl
