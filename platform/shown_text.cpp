// Code page 932 bytes to the UTF-8 text a control shows, and back.
#include "platform/shown_text.h"

#include "text/cp932.h"

namespace tolvane {

namespace {

// The length of the UTF-8 sequence a lead byte starts; a stray byte counts alone.
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string ShownUtf8FromAnsi(const AnsiString& text) { return rtl::Utf8FromCp932Replacing(text); }

AnsiString AnsiFromShownUtf8(const std::string& shown) {
  if (auto bytes = rtl::Cp932FromUtf8(shown)) return *bytes;
  AnsiString result;
  for (size_t i = 0; i < shown.size();) {
    const size_t length = SequenceLength(static_cast<unsigned char>(shown[i]));
    const auto bytes = rtl::Cp932FromUtf8(shown.substr(i, length));
    result += bytes ? *bytes : AnsiString("?");
    i += length;
  }
  return result;
}

}  // namespace tolvane
