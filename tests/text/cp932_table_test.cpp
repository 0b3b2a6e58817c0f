// The compiled code page 932 tables against glibc's own converter, the judge they were made
// from: every single byte and every pair of bytes decoded, every character encoded, and
// UTF-8 that is not well formed refused alike, byte for byte.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <optional>
#include <string>

#include "text/cp932.h"

namespace tolvane::rtl {
namespace {

// glibc's converter under the rule the text library kept while it used it: nothing when any
// byte fails, is left over or is replaced by a look-alike.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() { iconv_close(cd_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  bool Opened() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  std::optional<std::string> operator()(std::string_view input) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string output(input.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* out = output.data();
    size_t outLeft = output.size();
    if (iconv(cd_, &in, &inLeft, &out, &outLeft) != 0 || inLeft != 0) return std::nullopt;
    if (iconv(cd_, nullptr, nullptr, &out, &outLeft) != 0) return std::nullopt;
    output.resize(output.size() - outLeft);
    return output;
  }

 private:
  iconv_t cd_;
};

std::string Bytes(std::initializer_list<unsigned> bytes) {
  std::string text;
  for (const unsigned byte : bytes) text += static_cast<char>(byte);
  return text;
}

std::string Utf8(std::uint32_t c) {
  if (c < 0x80) return Bytes({c});
  if (c < 0x800) return Bytes({0xC0 | c >> 6, 0x80 | (c & 0x3F)});
  if (c < 0x10000) return Bytes({0xE0 | c >> 12, 0x80 | (c >> 6 & 0x3F), 0x80 | (c & 0x3F)});
  return Bytes(
      {0xF0 | c >> 18, 0x80 | (c >> 12 & 0x3F), 0x80 | (c >> 6 & 0x3F), 0x80 | (c & 0x3F)});
}

class Cp932AgainstIconv : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(decode.Opened() && encode.Opened()) << "this system's iconv has no CP932";
  }

  // Counts the inputs on which the two differ, naming the first few.
  void ExpectDecodedAlike(const std::string& bytes) {
    const auto ours = Utf8FromCp932(bytes);
    const auto judge = decode(bytes);
    if (ours != judge && ++differences <= 10) {
      ADD_FAILURE() << "decoding " << testing::PrintToString(bytes) << ": "
                    << testing::PrintToString(ours) << " where iconv gives "
                    << testing::PrintToString(judge);
    }
  }
  void ExpectEncodedAlike(const std::string& utf8) {
    const auto ours = Cp932FromUtf8(utf8);
    const auto judge = encode(utf8);
    if (ours != judge && ++differences <= 10) {
      ADD_FAILURE() << "encoding " << testing::PrintToString(utf8) << ": "
                    << testing::PrintToString(ours) << " where iconv gives "
                    << testing::PrintToString(judge);
    }
  }

  Iconv decode{"UTF-8", "CP932"};
  Iconv encode{"CP932", "UTF-8"};
  int differences = 0;
};

TEST_F(Cp932AgainstIconv, DecodesEveryByteAndEveryPairOfBytesAlike) {
  for (unsigned first = 0; first < 256; ++first) {
    ExpectDecodedAlike(Bytes({first}));
    for (unsigned second = 0; second < 256; ++second) ExpectDecodedAlike(Bytes({first, second}));
  }
  // A character after another, and one cut short after a whole one.
  for (const std::string& text :
       {Bytes({0x83, 0x86, 0x81, 0x5B, 0x41, 0xB1}), Bytes({0x41, 0x83}), Bytes({0x83, 0x86, 0x83}),
        Bytes({0xFB, 0xFC, 0x00, 0xFA, 0x40})}) {
    ExpectDecodedAlike(text);
  }
  EXPECT_EQ(differences, 0);
}

TEST_F(Cp932AgainstIconv, EncodesEveryCharacterAlike) {
  for (std::uint32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c < 0xD800 || c > 0xDFFF) ExpectEncodedAlike(Utf8(c));
  }
  // Between others, a character dropped or refused drops or refuses the same way.
  for (const std::uint32_t c : {0xA5u, 0x301Cu, 0xE0001u, 0xE007Fu, 0xE0080u, 0x1F600u}) {
    ExpectEncodedAlike("a" + Utf8(c) + "\xE3\x83\xA6");
  }
  EXPECT_EQ(differences, 0);
}

TEST_F(Cp932AgainstIconv, RefusesUtf8ThatIsNotWellFormedAlike) {
  // Every string of one or two bytes, and of three bytes that open a three-byte form.
  for (unsigned first = 0; first < 256; ++first) {
    ExpectEncodedAlike(Bytes({first}));
    for (unsigned second = 0; second < 256; ++second) {
      ExpectEncodedAlike(Bytes({first, second}));
      if (first >= 0xE0 && first <= 0xEF) {
        for (unsigned third = 0; third < 256; ++third)
          ExpectEncodedAlike(Bytes({first, second, third}));
      }
    }
  }
  // Four- to six-byte forms at the edges of their continuation bytes and of their values.
  const unsigned edges[] = {0x00, 0x7F, 0x80, 0x8F, 0x90, 0xBF, 0xC0, 0xFF};
  for (unsigned first = 0xF0; first <= 0xFF; ++first) {
    for (const unsigned second : edges) {
      for (const unsigned third : edges) {
        for (const unsigned fourth : edges) {
          ExpectEncodedAlike(Bytes({first, second, third, fourth}));
          ExpectEncodedAlike(Bytes({first, second, third, fourth, 0x80, 0x80}));
        }
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace tolvane::rtl
