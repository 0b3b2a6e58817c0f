// A whole number as the settings file or a switch gives it.
#include "text/int_conversion.h"

#include <cstdlib>

#include "tests/fuzz/fuzz_input.h"
#include "text/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane;
  const AnsiString text(fuzz::TextOf(data, size));
  const auto value = rtl::TryStrToInt(text);
  FUZZ_CHECK(rtl::StrToIntDef(text, 7) == value.value_or(7));
  try {
    const std::int32_t strict = rtl::StrToInt(text);
    FUZZ_CHECK(value && strict == *value);
  } catch (const EConvertError&) {
    FUZZ_CHECK(!value);
  }
  if (!value) return 0;
  // A number read back from its own decimal spelling is the same number.
  FUZZ_CHECK(rtl::TryStrToInt(std::to_string(*value)) == value);

  // A plain decimal spelling reads as the C library reads it.
  const auto digits = text.find_first_not_of(' ');
  const bool plain = digits != AnsiString::npos &&
                     text.find_first_not_of("+-0123456789", digits) == AnsiString::npos &&
                     text.find_first_of("+-", digits + 1) == AnsiString::npos;
  if (plain) FUZZ_CHECK(std::strtoll(text.c_str(), nullptr, 10) == *value);
  return 0;
}
