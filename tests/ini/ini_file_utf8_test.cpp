// Settings files saved as UTF-8 by an editor: read as code page 932, written back as code
// page 932, or refused naming the line of a character code page 932 cannot hold.
#include <gtest/gtest.h>

#include <string>

#include "ini/ini_file.h"
#include "tests/support/case_name.h"
#include "tests/support/scratch_dir.h"
#include "text/cp932.h"

namespace tolvane {
namespace {

using test::FileBytes;
using test::ScratchDir;
using test::WriteFileBytes;

AnsiString Cp932(const std::string& utf8) { return rtl::Cp932FromUtf8(utf8).value(); }

constexpr char kMark[] = "\xEF\xBB\xBF";

// Real names: in UTF-8 most two-kanji names are also valid code page 932 (佐藤 is three
// double-byte codes), so a file of them is valid in both encodings; in code page 932 none
// is valid UTF-8.
const char* const kNames[] = {"太郎", "花子", "佐藤", "鈴木",   "高橋",   "田中",   "伊藤",
                              "渡辺", "山本", "中村", "小林",   "加藤",   "吉田",   "山口",
                              "松本", "斎藤", "森",   "長谷川", "五十嵐", "さくら", "アキラ"};

class Utf8Names : public ::testing::TestWithParam<const char*> {};

// Both encodings of a name read as the name, alone, after the mark, or among ASCII lines
// with either line end.
TEST_P(Utf8Names, ReadAsTheNameInEitherEncoding) {
  const std::string name = GetParam();
  ScratchDir dir;
  const std::string path = dir / "tolvane.ini";
  for (const std::string& text :
       {"[System]\r\nUsername=" + name + "\r\n", std::string(kMark) + "[System]\nUsername=" + name,
        "; own\n[System]\nCheckURL=http://a/\nUsername=" + name + "\n[Timer]\nInterval=5\n",
        "[System]\r\nUsername=" + Cp932(name) + "\r\n"}) {
    WriteFileBytes(path, text);
    TIniFile ini(path);
    EXPECT_TRUE(ini.Load());
    EXPECT_EQ(ini.ReadString("System", "Username", ""), Cp932(name)) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Japanese, Utf8Names, ::testing::ValuesIn(kNames),
                         [](const auto& name) { return std::to_string(name.index); });

// Code page 932 text that is valid UTF-8 too, which only half-width katakana make, stays
// code page 932 byte for byte and is never refused: ﾐｱ reads as UTF-8 б, ﾃｽ as ý, which code
// page 932 cannot hold. A UTF-8 file of Latin letters only is valid code page 932 as
// half-width katakana and reads so as well; so does code page 932 after a UTF-8 mark, which
// the program wrote into files an editor had begun.
struct KeptCase {
  const char* title;
  std::string before;  // the file's start, before its first line
  std::string value;
};

class KeptAsCp932 : public ::testing::TestWithParam<KeptCase> {};

TEST_P(KeptAsCp932, ReadsAndSavesItsBytesUnchanged) {
  ScratchDir dir;
  const std::string path = dir / "tolvane.ini";
  const std::string text = GetParam().before + "[System]\r\nUsername=" + GetParam().value + "\r\n";
  WriteFileBytes(path, text);
  TIniFile ini(path);
  EXPECT_TRUE(ini.Load());
  EXPECT_EQ(ini.ReadString("System", "Username", ""), GetParam().value);
  ini.WriteString("Timer", "Interval", "5");
  ini.UpdateFile();
  EXPECT_EQ(FileBytes(path), text + "\r\n[Timer]\r\nInterval=5\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    BothEncodings, KeptAsCp932,
    ::testing::Values(KeptCase{"HalfWidthKatakanaThatReadsAsCyrillic", "", "\xD0\xB1"},
                      KeptCase{"HalfWidthKatakanaThatReadsAsLatin", "", "\xC3\xBD"},
                      KeptCase{"Utf8LatinLetters", "", "Jos\xC3\xA9"},
                      KeptCase{"AnyBytesThatAreNeither", "", "\x81\xFF"},
                      KeptCase{"CodePage932AfterTheMark", kMark, "\x91\xBE\x98\x59"}),
    [](const auto& param) { return std::string(param.param.title); });

// A UTF-8 file is written back as code page 932 at the first save, its other lines
// converted and kept, its line ends kept, and the mark dropped.
TEST(Utf8SettingsFile, IsWrittenAsCodePage932AtTheFirstSave) {
  ScratchDir dir;
  const std::string path = dir / "tolvane.ini";
  const std::string text = "; 設定\n[System]\nUsername=太郎\n[User]\nCount=1\nItem0=花子\n";
  for (const std::string& mark : {std::string(), std::string(kMark)}) {
    WriteFileBytes(path, mark + text);
    TIniFile ini(path);
    EXPECT_TRUE(ini.Load());
    ini.WriteString("System", "CheckURL", Cp932("http://例.jp/"));
    ini.UpdateFile();
    EXPECT_EQ(FileBytes(path), Cp932("; 設定\n[System]\nUsername=太郎\nCheckURL=http://例.jp/\n"
                                     "[User]\nCount=1\nItem0=花子\n"));
    EXPECT_EQ(TIniFile(path).ReadString("User", "Item0", ""), Cp932("花子"));
  }
}

// A UTF-8 file with a character code page 932 cannot hold is refused naming the line, read
// as no settings, and left whole by a save.
struct RefusedCase {
  const char* title;
  std::string text;
  size_t line;
};

class RefusedUtf8 : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedUtf8, IsRefusedNamingTheLineAndKept) {
  ScratchDir dir;
  const std::string path = dir / "tolvane.ini";
  const RefusedCase& refused = GetParam();
  WriteFileBytes(path, refused.text);
  const std::string line = std::to_string(refused.line);
  TIniFile ini(path);
  try {
    ini.Load();
    ADD_FAILURE() << "loaded";
  } catch (const EIniFileException& error) {
    EXPECT_EQ(error.Message(), Cp932(path + " は UTF-8 のテキストで、" + line +
                                     " 行目にシフト JIS (コードページ 932) "
                                     "で表せない文字があるため読み込めません"));
    EXPECT_EQ(error.Reason(), IniFileError::Utf8NotCp932);
    EXPECT_EQ(error.Line(), refused.line);
    EXPECT_EQ(error.EnglishCause(),
              "UTF-8 text with a character that code page 932 cannot hold (line " + line + ")");
  }
  EXPECT_EQ(ini.ReadString("System", "Username", "d"), "d");
  try {
    ini.WriteString("Timer", "Interval", "5");
    ini.UpdateFile();
    ADD_FAILURE() << "saved";
  } catch (const EIniFileException& error) {
    EXPECT_EQ(error.Message(), Cp932(path + " に書き込めません (シフト JIS (コードページ 932) "
                                            "で表せない文字があります)"));
    EXPECT_EQ(error.Fault(), IniSaveFault::Utf8NotCp932);
  }
  EXPECT_EQ(FileBytes(path), refused.text);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedUtf8,
    ::testing::Values(
        RefusedCase{"Hangul", "[System]\r\nUsername=太郎\r\nCheckURL=http://한.example/\r\n", 3},
        RefusedCase{"EmojiOnTheFirstLine", "; 😀 太郎\n[System]\n", 1},
        RefusedCase{"HangulAfterTheMark", std::string(kMark) + "[System]\nUsername=한\n", 2},
        RefusedCase{"LatinAfterTheMark", std::string(kMark) + "[System]\n\nUsername=ü", 3}),
    [](const auto& param) { return std::string(param.param.title); });

}  // namespace
}  // namespace tolvane
