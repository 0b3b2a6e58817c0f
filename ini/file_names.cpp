// Swapping a file name's extension, by each system's path separators.
#include "ini/file_names.h"

#ifdef _WIN32
#include "text/cp932.h"
#endif

namespace tolvane::rtl {
namespace {

// Where the extension of the path's name starts; npos when the name has none.
size_t ExtensionStart(const AnsiString& path) {
#ifdef _WIN32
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
  return dot;
#else
  // No byte of a multi-byte UTF-8 character is ASCII, so the bytes are scanned one by one.
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  return slash != AnsiString::npos && dot < slash ? AnsiString::npos : dot;
#endif
}

}  // namespace

AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& extension) {
  const size_t dot = ExtensionStart(path);
  return (dot == AnsiString::npos ? path : path.substr(0, dot)) + extension;
}

}  // namespace tolvane::rtl
