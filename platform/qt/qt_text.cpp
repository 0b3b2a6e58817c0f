#include "platform/qt/qt_text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/exceptions.h"
#include "platform/rtl/cp932.h"

namespace tolvane::qt {

namespace {

constexpr char kUnit[] = "platform/qt/qt_text";
constexpr char16_t kReplacement = u'\uFFFD';
constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";

class Cp932Decoder {
 public:
  Cp932Decoder() : cd_(iconv_open("UTF-8", "CP932")) {
    if (cd_ == kInvalid) throw std::system_error(errno, std::generic_category(), "iconv_open");
  }
  ~Cp932Decoder() { iconv_close(cd_); }
  Cp932Decoder(const Cp932Decoder&) = delete;
  Cp932Decoder& operator=(const Cp932Decoder&) = delete;

  // The UTF-8 of the text, each byte that starts no character of the code page becoming
  // U+FFFD: only the bad bytes are lost, and a good character after a bad lead byte still
  // shows.
  std::string Decode(const AnsiString& text) {
    // Three bytes of UTF-8 per byte of input hold any character and any replacement.
    std::string output(text.size() * 3, '\0');
    // iconv does not write through its input pointer; its signature just predates const.
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* out = output.data();
    size_t outLeft = output.size();
    while (iconv(cd_, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
      Assert(errno == EILSEQ || errno == EINVAL, kUnit, __LINE__);
      out = std::copy_n(kReplacementUtf8, 3, out);
      outLeft -= 3;
      ++in;
      --inLeft;
    }
    output.resize(output.size() - outLeft);
    return output;
  }

 private:
  static inline const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);
  iconv_t cd_;
};

}  // namespace

QString ShownFromAnsi(const AnsiString& text) {
  return QString::fromStdString(Cp932Decoder().Decode(text));
}

AnsiString AnsiFromShown(const QString& text) {
  if (auto bytes = rtl::Cp932FromUtf8(text.toStdString())) return *bytes;
  AnsiString result;
  for (const char32_t codePoint : text.toUcs4()) {
    const auto bytes = rtl::Cp932FromUtf8(QString::fromUcs4(&codePoint, 1).toStdString());
    result += bytes ? *bytes : AnsiString("?");
  }
  return result;
}

QValidator::State Cp932Validator::validate(QString& input, int& /*pos*/) const {
  QString withoutReplacements = input;
  withoutReplacements.remove(QChar(kReplacement));
  return rtl::Cp932FromUtf8(withoutReplacements.toStdString()) ? Acceptable : Invalid;
}

}  // namespace tolvane::qt
