// Code page 932 through glibc's iconv ("CP932", not "SHIFT_JIS"), on systems other than Windows.
#include "text/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <system_error>

namespace tolvane::rtl {
namespace {

// iconv descriptors keep state and may not be shared between threads: each thread keeps one
// per direction, since opening one costs more than most conversions (a list of thousands of
// entries converts each entry on its own).
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == kInvalid) throw std::system_error(errno, std::generic_category(), "iconv_open");
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts the whole input into at most maxOutput bytes; nullopt on any byte or
  // character that does not convert exactly.
  std::optional<std::string> Convert(std::string_view input, size_t maxOutput) {
    // A conversion that failed half way may have left a shift state behind.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string output(maxOutput, '\0');
    // iconv does not write through its input pointer; its signature just predates const.
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* out = output.data();
    size_t outLeft = output.size();
    // A count above zero means that some characters were replaced by look-alikes.
    if (iconv(cd_, &in, &inLeft, &out, &outLeft) != 0 || inLeft != 0) return std::nullopt;
    if (iconv(cd_, nullptr, nullptr, &out, &outLeft) != 0) return std::nullopt;
    output.resize(output.size() - outLeft);
    return output;
  }

 private:
  static inline const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);
  iconv_t cd_;
};

}  // namespace

std::optional<std::string> Utf8FromCp932(const AnsiString& text) {
  // A single byte of code page 932 never takes more than three bytes of UTF-8.
  thread_local Converter converter("UTF-8", "CP932");
  return converter.Convert(text, text.size() * 3);
}

std::optional<AnsiString> Cp932FromUtf8(std::string_view utf8) {
  // No character takes more bytes in code page 932 than in UTF-8.
  thread_local Converter converter("CP932", "UTF-8");
  return converter.Convert(utf8, utf8.size());
}

}  // namespace tolvane::rtl
