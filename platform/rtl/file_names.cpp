#include "platform/rtl/file_names.h"

#include "platform/rtl/cp932.h"

namespace tolvane::rtl {

AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& extension) {
  // A trail byte can be 0x5C ("\"), so the scan steps over double-byte characters.
  size_t dot = AnsiString::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (c == '.') {
      dot = i;
    } else if (c == '/' || c == '\\' || c == ':') {
      dot = AnsiString::npos;
    } else if (IsCp932LeadByte(static_cast<unsigned char>(c))) {
      ++i;
    }
  }
  return (dot == AnsiString::npos ? path : path.substr(0, dot)) + extension;
}

}  // namespace tolvane::rtl
