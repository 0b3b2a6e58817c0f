// Writes cp932_table_data.cpp: code page 932 as glibc's iconv converts it ("CP932"), asked
// code by code and character by character, so that the compiled tables convert as the
// loadable converter did, byte for byte. Run by the target cp932_table (Linux):
//   cmake --build --preset default --target cp932_table
// Fails, naming what it met, where the converter does something the tables cannot hold.
#include <gnu/libc-version.h>
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "text/cp932.h"
#include "text/cp932_table.h"

namespace {

using tolvane::rtl::IsCp932LeadByte;
using tolvane::rtl::cp932::kLeadByte;
using tolvane::rtl::cp932::kLeads;
using tolvane::rtl::cp932::kNoCharacter;
using tolvane::rtl::cp932::kTrailFirst;
using tolvane::rtl::cp932::kTrailLast;
using tolvane::rtl::cp932::kTrails;

// The whole input converted, under the text library's own rule: nothing when any byte fails,
// is left over or is replaced by a look-alike.
std::optional<std::string> Convert(iconv_t cd, const std::string& input) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string output(16, '\0');
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char* out = output.data();
  size_t outLeft = output.size();
  if (iconv(cd, &in, &inLeft, &out, &outLeft) != 0 || inLeft != 0) return std::nullopt;
  if (iconv(cd, nullptr, nullptr, &out, &outLeft) != 0) return std::nullopt;
  output.resize(output.size() - outLeft);
  return output;
}

// Whether the byte alone is the start of a character that needs more bytes.
bool OpensACharacter(iconv_t cd, unsigned char byte) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string input(1, static_cast<char>(byte));
  char* in = input.data();
  size_t inLeft = 1;
  char output[16];
  char* out = output;
  size_t outLeft = sizeof output;
  return iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) && errno == EINVAL;
}

std::string Utf8(std::uint32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | c >> 6);
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | c >> 12);
    s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | c >> 18);
    s += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// The one character a UTF-8 text holds, below U+10000; nothing for any other text.
std::optional<std::uint16_t> OneBmpCharacter(const std::string& utf8) {
  const auto* b = reinterpret_cast<const unsigned char*>(utf8.data());
  if (utf8.size() == 1 && b[0] < 0x80) return b[0];
  if (utf8.size() == 2 && (b[0] & 0xE0) == 0xC0) return (b[0] & 0x1F) << 6 | (b[1] & 0x3F);
  if (utf8.size() == 3 && (b[0] & 0xF0) == 0xE0)
    return (b[0] & 0x0F) << 12 | (b[1] & 0x3F) << 6 | (b[2] & 0x3F);
  return std::nullopt;
}

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "make_cp932_table: %s\n", why.c_str());
  std::exit(1);
}

std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) Fail("usage: make_cp932_table OUTPUT.cpp");
  const iconv_t decoder = iconv_open("UTF-8", "CP932");
  const iconv_t encoder = iconv_open("CP932", "UTF-8");
  if (decoder == reinterpret_cast<iconv_t>(-1) || encoder == reinterpret_cast<iconv_t>(-1))
    Fail("this system's iconv has no CP932");

  // Single bytes: a character, none, or the first byte of a double-byte code.
  std::vector<std::uint16_t> singles(256);
  for (unsigned byte = 0; byte < 256; ++byte) {
    const auto character = Convert(decoder, std::string(1, static_cast<char>(byte)));
    if (character) {
      const auto c = OneBmpCharacter(*character);
      if (!c) Fail("byte " + Hex(byte) + " gives more than one character");
      singles[byte] = *c;
    } else {
      singles[byte] =
          OpensACharacter(decoder, static_cast<unsigned char>(byte)) ? kLeadByte : kNoCharacter;
    }
  }
  for (unsigned byte = 0; byte < 256; ++byte) {
    if (byte < 0x80 && singles[byte] != byte) Fail("ASCII byte " + Hex(byte) + " is not itself");
    if ((singles[byte] == kLeadByte) != IsCp932LeadByte(static_cast<unsigned char>(byte)))
      Fail("byte " + Hex(byte) + " opens double-byte codes where the lead bytes do not");
  }

  // Double-byte codes, by lead byte and then trail byte.
  std::vector<std::uint16_t> doubles;
  for (unsigned lead = 0; lead < 256; ++lead) {
    if (singles[lead] != kLeadByte) continue;
    for (unsigned trail = 0; trail < 256; ++trail) {
      const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      const auto character = Convert(decoder, code);
      const bool inRange = trail >= kTrailFirst && trail <= kTrailLast;
      if (character && !inRange) Fail("code " + Hex(lead << 8 | trail) + " has a far trail byte");
      if (!inRange) continue;
      if (!character) {
        doubles.push_back(kNoCharacter);
        continue;
      }
      const auto c = OneBmpCharacter(*character);
      if (!c || *c == kNoCharacter || *c == kLeadByte)
        Fail("code " + Hex(lead << 8 | trail) + " gives no one character");
      doubles.push_back(*c);
    }
  }

  if (doubles.size() != kLeads * kTrails) Fail("the double-byte table has a new size");

  // Every character beyond ASCII: its code, or the characters the converter drops.
  std::vector<std::pair<std::uint16_t, std::uint16_t>> codes;
  std::optional<std::uint32_t> droppedFirst;
  std::uint32_t droppedLast = 0;
  for (std::uint32_t c = 0x80; c < 0x110000; ++c) {
    if (c >= 0xD800 && c < 0xE000) continue;
    const auto code = Convert(encoder, Utf8(c));
    if (!code) continue;
    if (code->empty()) {
      if (droppedFirst && droppedLast + 1 != c) Fail("dropped characters in two ranges");
      if (!droppedFirst) droppedFirst = c;
      droppedLast = c;
      continue;
    }
    if (c >= 0x10000) Fail("character " + Hex(c) + " beyond the first plane has a code");
    const auto* b = reinterpret_cast<const unsigned char*>(code->data());
    if (code->size() == 1) {
      codes.emplace_back(c, b[0]);
    } else if (code->size() == 2 && b[0] != 0) {
      codes.emplace_back(c, b[0] << 8 | b[1]);
    } else {
      Fail("character " + Hex(c) + " has a code of " + std::to_string(code->size()) + " bytes");
    }
  }
  if (!droppedFirst) Fail("no dropped characters: the converter's range changed");

  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) Fail(std::string("cannot write ") + argv[1]);
  std::fprintf(out,
               "// Code page 932 as glibc %s's iconv converts it (\"CP932\"), written by "
               "make_cp932_table.cpp\n// (the target cp932_table); not edited by hand.\n"
               "#include \"text/cp932_table.h\"\n\nnamespace tolvane::rtl::cp932 {\n\n"
               "const std::uint16_t kSingleByte[256] = {\n",
               gnu_get_libc_version());
  for (const std::uint16_t c : singles) std::fprintf(out, "%s,\n", Hex(c).c_str());
  std::fprintf(out, "};\n\nconst std::uint16_t kDoubleByte[kLeads * kTrails] = {\n");
  for (const std::uint16_t c : doubles) std::fprintf(out, "%s,\n", Hex(c).c_str());
  std::fprintf(out, "};\n\nnamespace {\n\nconst CodeOfCharacter kCodeList[] = {\n");
  for (const auto& [c, code] : codes)
    std::fprintf(out, "{%s, %s},\n", Hex(c).c_str(), Hex(code).c_str());
  std::fprintf(out,
               "};\n\n}  // namespace\n\nconst std::span<const CodeOfCharacter> "
               "kCodes(kCodeList);\n\nconst std::uint32_t kDroppedFirst = 0x%X;\n"
               "const std::uint32_t kDroppedLast = 0x%X;\n\n}  // namespace tolvane::rtl::cp932\n",
               *droppedFirst, droppedLast);
  if (std::fclose(out) != 0) Fail(std::string("cannot write ") + argv[1]);
  return 0;
}
