// UTF-8 here; the build compiles a copy with every literal in code page 932 bytes.
#include "text/text_texts.h"

namespace tolvane::rtl::texts {

const char kNotAnInteger[] = "'%s' is not a valid integer value";

}  // namespace tolvane::rtl::texts
