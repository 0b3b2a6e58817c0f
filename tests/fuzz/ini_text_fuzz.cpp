// The settings file as a person may have edited it (after three lines naming a section, a
// key and a value to write into it).
#include "ini/ini_text.h"

#include <algorithm>

#include "tests/fuzz/fuzz_input.h"
#include "text/string_list.h"

namespace {

using tolvane::AnsiString;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A name the program can give: plain ASCII on one line, no blanks at its ends, and not one
// that a reader takes for a comment, a section line or a key's end. Names come from the
// program, not from the file, so the writer may assume this.
bool IsName(const AnsiString& name, char forbidden) {
  return !name.empty() && !IsBlank(name.front()) && !IsBlank(name.back()) && name.front() != ';' &&
         name.front() != '[' && name.find_first_of(AnsiString("\0\r\n=]", 5)) == AnsiString::npos &&
         name.find(forbidden) == AnsiString::npos &&
         std::all_of(name.begin(), name.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// What a value reads back as: one line of it.
AnsiString OneLine(const AnsiString& value) {
  return value.substr(0, value.find_first_of(AnsiString("\0\r\n", 3)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane;
  const auto parts = fuzz::SplitHead(fuzz::TextOf(data, size), 3);
  const AnsiString& section = parts[0];
  const AnsiString& key = parts[1];
  const AnsiString& value = parts[2];
  const AnsiString& text = parts[3];
  if (!IsName(section, ']') || !IsName(key, '=')) return 0;

  const AnsiString written = rtl::WithIniValue(text, section, key, value);
  FUZZ_CHECK(rtl::IniValue(written, section, key) == OneLine(value));

  // Every other key reads as before.
  for (const AnsiString& otherSection : {section, AnsiString("S"), AnsiString("System")}) {
    for (const AnsiString& otherKey : {AnsiString("k"), AnsiString("0"), AnsiString("Count")}) {
      if (SameTextIgnoringCase(otherSection, section) && SameTextIgnoringCase(otherKey, key)) {
        continue;
      }
      FUZZ_CHECK(rtl::IniValue(written, otherSection, otherKey) ==
                 rtl::IniValue(text, otherSection, otherKey));
    }
  }
  // Writing what is there already changes nothing.
  FUZZ_CHECK(rtl::WithIniValue(written, section, key, value) == written);
  return 0;
}
