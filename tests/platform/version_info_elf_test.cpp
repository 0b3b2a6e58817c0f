/*
 * Checks that version text is read out of ELF files and looked up by path: ReadFileVersionInfo
 * fills a block from one named section, and QueryVersionValue finds a value in that block. Real
 * files come first, the running test and a fixture object file. After them SyntheticElf builds
 * small images in memory, which TempFile puts on disk because the reader takes a path. The damage
 * cases each alter one field of a well-formed image and expect a refusal. The table cases need no
 * file and hand their bytes straight to the lookup.
 */
#include <elf.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/version_info.h"
#include "platform/version_table.h"

namespace tolvane {
namespace {

using namespace std::string_literals;

// A file in the test's temporary directory, removed again at the end of the test.
class TempFile {
 public:
  // The process id keeps parallel test runs apart, and the counter keeps files within one run
  // apart. A TempFile made inside a call's arguments lives until the full expression ends, so the
  // file is still there while the call reads it.
  explicit TempFile(const std::string& bytes)
      : path_(::testing::TempDir() + "tolvane_version_" + std::to_string(getpid()) + "_" +
              std::to_string(counter_++)) {
    // The unnamed stream is closed at the end of this statement, so all bytes are written before a
    // reader opens the file.
    std::ofstream(path_, std::ios::binary).write(bytes.data(), std::ssize(bytes));
  }
  ~TempFile() { std::remove(path_.c_str()); }
  // A copy would share the path, and the first of the two to be destroyed would remove the file
  // under the other.
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  static inline int counter_ = 0;
  std::string path_;
};

// A file that cannot be opened gives an empty string, so callers check the size.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The marker keeps a missing value apart from one that is present but empty.
std::string Query(const VersionInfoBlock& block, const AnsiString& subBlock) {
  AnsiString value;
  return QueryVersionValue(block, subBlock, value) ? value : "<absent>";
}

TEST(VersionInfoOfThisExecutable, HoldsTheProgramsJapaneseStringTable) {
  VersionInfoBlock block;
  // On Linux this path leads to the executable of the running process.
  ASSERT_TRUE(ReadFileVersionInfo("/proc/self/exe", block));
  EXPECT_EQ(Query(block, "\\StringFileInfo\\041103A4\\FileDescription"), "Tolvane");
  EXPECT_EQ(Query(block, "\\StringFileInfo\\041103A4\\FileVersion"), TOLVANE_EXPECTED_VERSION);
  EXPECT_NE(Query(block, "\\StringFileInfo\\041103A4\\LegalCopyright"), "<absent>");
  // The path is matched without regard to case.
  EXPECT_EQ(Query(block, "\\stringfileinfo\\041103a4\\fileversion"), TOLVANE_EXPECTED_VERSION);
  EXPECT_EQ(Query(block, "\\StringFileInfo\\041103A4\\ProductName"), "<absent>");
}

TEST(VersionInfoOfAnotherLanguage, LacksTheJapaneseStringTable) {
  VersionInfoBlock block;
  ASSERT_TRUE(ReadFileVersionInfo(TOLVANE_VERSION_FIXTURE_OTHER, block));
  EXPECT_EQ(Query(block, "\\StringFileInfo\\041103A4\\FileDescription"), "<absent>");
  EXPECT_EQ(Query(block, "\\StringFileInfo\\040904B0\\FileDescription"), "Other");
}

TEST(VersionInfoFile, IsRefusedWhenMissingNotElfOrADirectory) {
  VersionInfoBlock block;
  EXPECT_FALSE(ReadFileVersionInfo("", block));
  EXPECT_FALSE(ReadFileVersionInfo(::testing::TempDir() + "no such file", block));
  EXPECT_FALSE(ReadFileVersionInfo(::testing::TempDir(), block));
  EXPECT_FALSE(ReadFileVersionInfo(TempFile("").path(), block));
  // The s suffix makes a std::string of the whole literal; a plain char pointer would end at the
  // embedded zero.
  EXPECT_FALSE(ReadFileVersionInfo(TempFile("MZ\x90\0 not an ELF file"s).path(), block));
  // The four magic bytes are right, but the rest of the header is absent.
  EXPECT_FALSE(ReadFileVersionInfo(TempFile(ELFMAG).path(), block));
}

TEST(VersionInfoFile, IsRefusedWhenCutShort) {
  const std::string whole = ReadWholeFile(TOLVANE_VERSION_FIXTURE_OTHER);
  // Catches an unreadable fixture, and makes half of the file at least 100 bytes, longer than the
  // header lengths tried below.
  ASSERT_GT(whole.size(), 200u);
  // The cuts fall after the 16 identification bytes, one byte short of a 64-bit header, right
  // after that header, in the middle, and one byte before the end.
  for (size_t length : {size_t{16}, size_t{63}, size_t{64}, whole.size() / 2, whole.size() - 1}) {
    VersionInfoBlock block;
    EXPECT_FALSE(ReadFileVersionInfo(TempFile(whole.substr(0, length)).path(), block)) << length;
  }
}

// A minimal ELF file of one class: the header, the section names, the contents of one
// section, and three section headers (the null one, the names, that section).
template <typename FileHeader, typename SectionHeader, unsigned char kClass>
struct SyntheticElf {
  FileHeader header{};
  // Entry 0 stays all zero, as ELF reserves the first section header for the null section.
  SectionHeader sections[3]{};
  std::string names;
  std::string contents;

  // The names begin with a zero for the empty name, so ".shstrtab" starts at offset 1. Its nine
  // characters and closing zero take offsets 1 to 10, and the tested section's name starts at 11.
  SyntheticElf(const std::string& sectionName, const std::string& sectionContents)
      : names("\0.shstrtab\0"s + sectionName + '\0'), contents(sectionContents) {
    std::copy_n(ELFMAG, SELFMAG, header.e_ident);
    header.e_ident[EI_CLASS] = kClass;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_REL;
    header.e_version = EV_CURRENT;
    header.e_ehsize = sizeof(FileHeader);
    header.e_shentsize = sizeof(SectionHeader);
    header.e_shnum = 3;
    header.e_shstrndx = 1;
    // The offsets here must follow the order in which Bytes() joins the parts. The section headers
    // come last and end exactly with the file.
    header.e_shoff = sizeof(FileHeader) + names.size() + contents.size();
    sections[1].sh_name = 1;
    sections[1].sh_type = SHT_STRTAB;
    sections[1].sh_offset = sizeof(FileHeader);
    sections[1].sh_size = names.size();
    sections[2].sh_name = 11;
    sections[2].sh_type = SHT_PROGBITS;
    sections[2].sh_offset = sizeof(FileHeader) + names.size();
    sections[2].sh_size = contents.size();
  }

  // Copies the structures as they lie in memory, which agrees with the ELFDATA2LSB mark on a
  // little-endian host. Changes made to the fields before this call end up in the file.
  std::string Bytes() const {
    return std::string(reinterpret_cast<const char*>(&header), sizeof header) + names + contents +
           std::string(reinterpret_cast<const char*>(sections), sizeof sections);
  }
};

using Elf64 = SyntheticElf<Elf64_Ehdr, Elf64_Shdr, ELFCLASS64>;
using Elf32 = SyntheticElf<Elf32_Ehdr, Elf32_Shdr, ELFCLASS32>;

// An entry is a path, a zero, a value and a zero. The literal is split after the first zero
// because "\01.0" would be read as the byte 1 followed by ".0".
const std::string kTable =
    "\\StringFileInfo\\041103A4\\FileVersion\0"
    "1.0\0"s;

TEST(VersionInfoFile, IsFoundInBoth64And32BitFiles) {
  for (const std::string& bytes : {Elf64(TOLVANE_VERSION_SECTION, kTable).Bytes(),
                                   Elf32(TOLVANE_VERSION_SECTION, kTable).Bytes()}) {
    VersionInfoBlock block;
    ASSERT_TRUE(ReadFileVersionInfo(TempFile(bytes).path(), block));
    // The block must hold the section's bytes exactly, with nothing before or after them.
    EXPECT_EQ(std::string(block.begin(), block.end()), kTable);
  }
}

// Damage done to a well-formed 64-bit file; each must make the file refused without a read
// outside it.
struct Damage {
  // Also becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  std::function<void(Elf64&)> apply;
};

// GoogleTest finds this by argument type and prints the name instead of the raw bytes of the
// structure.
void PrintTo(const Damage& damage, std::ostream* os) { *os << damage.name; }

class DamagedElf : public ::testing::TestWithParam<Damage> {};

// The same file without damage is accepted by the test above, so a refusal here comes from the one
// changed field.
TEST_P(DamagedElf, IsRefused) {
  Elf64 elf(TOLVANE_VERSION_SECTION, kTable);
  GetParam().apply(elf);
  VersionInfoBlock block;
  EXPECT_FALSE(ReadFileVersionInfo(TempFile(elf.Bytes()).path(), block));
}

// Adding more than 8 wraps past zero: with the 192 bytes of three section headers the sum is 183,
// which a plain "offset + size" check would take for a place inside the file.
constexpr uint64_t kHuge = UINT64_MAX - 8;

// Some cases miss by the least possible step. The section headers end with the file, so one byte
// more runs past it; valid indexes are 0 to 2, so 3 is out of range; and one byte less of names
// cuts the last closing zero. Name offset 12 starts one character into the right name, and 1 names
// ".shstrtab", so neither may count as a match.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedElf,
    ::testing::Values(
        Damage{"BigEndian", [](Elf64& e) { e.header.e_ident[EI_DATA] = ELFDATA2MSB; }},
        Damage{"NoClass", [](Elf64& e) { e.header.e_ident[EI_CLASS] = ELFCLASSNONE; }},
        Damage{"SectionTablePastEnd", [](Elf64& e) { e.header.e_shoff += 1; }},
        Damage{"SectionTableWrapsAround", [](Elf64& e) { e.header.e_shoff = kHuge; }},
        Damage{"TooManySections", [](Elf64& e) { e.header.e_shnum = 0xFFFF; }},
        Damage{"NoSections", [](Elf64& e) { e.header.e_shnum = 0; }},
        Damage{"WrongEntrySize", [](Elf64& e) { e.header.e_shentsize = sizeof(Elf32_Shdr); }},
        Damage{"NamesIndexOutOfRange", [](Elf64& e) { e.header.e_shstrndx = 3; }},
        Damage{"NamesIndexExtended", [](Elf64& e) { e.header.e_shstrndx = SHN_XINDEX; }},
        Damage{"NamesPastEnd", [](Elf64& e) { e.sections[1].sh_size += 1000; }},
        Damage{"NamesSizeHuge", [](Elf64& e) { e.sections[1].sh_size = kHuge; }},
        Damage{"NamesWrapAround", [](Elf64& e) { e.sections[1].sh_offset = kHuge; }},
        Damage{"NamesWithoutBytes", [](Elf64& e) { e.sections[1].sh_type = SHT_NOBITS; }},
        Damage{"NameOutsideNames", [](Elf64& e) { e.sections[2].sh_name = 1000; }},
        Damage{"NameUnterminated", [](Elf64& e) { e.sections[1].sh_size -= 1; }},
        Damage{"SectionPastEnd", [](Elf64& e) { e.sections[2].sh_size = 1 << 20; }},
        Damage{"SectionSizeHuge", [](Elf64& e) { e.sections[2].sh_size = kHuge; }},
        Damage{"SectionWrapsAround", [](Elf64& e) { e.sections[2].sh_offset = kHuge; }},
        Damage{"SectionWithoutBytes", [](Elf64& e) { e.sections[2].sh_type = SHT_NOBITS; }},
        Damage{"NameIsASuffix", [](Elf64& e) { e.sections[2].sh_name = 12; }},
        Damage{"OtherSectionName", [](Elf64& e) { e.sections[2].sh_name = 1; }}),
    [](const auto& test) { return std::string(test.param.name); });

struct TableCase {
  const char* name;
  std::string table;
  const char* expected;
};

void PrintTo(const TableCase& table, std::ostream* os) { *os << table.name; }

class VersionTable : public ::testing::TestWithParam<TableCase> {};

// The table's bytes are used as the block directly, so only the lookup is under test.
TEST_P(VersionTable, AnswersTheFileVersion) {
  const std::string& table = GetParam().table;
  EXPECT_EQ(Query(VersionInfoBlock(table.begin(), table.end()),
                  "\\StringFileInfo\\041103A4\\FileVersion"),
            GetParam().expected);
}

// Extra zeros at the end do no harm, and a path must match as a whole, neither shorter nor longer.
// A broken entry spoils the table even when it stands after the match, so the lookup cannot answer
// before it has walked to the end.
INSTANTIATE_TEST_SUITE_P(
    Tables, VersionTable,
    ::testing::Values(TableCase{"Found",
                                "\\A\0"
                                "x\0"s +
                                    kTable,
                                "1.0"},
                      TableCase{"PaddedAtTheEnd", kTable + "\0\0\0"s, "1.0"},
                      TableCase{"EmptyValue", "\\StringFileInfo\\041103A4\\FileVersion\0\0"s, ""},
                      TableCase{"Empty", "", "<absent>"},
                      TableCase{"OnlyAPrefixOfThePath",
                                "\\StringFileInfo\\041103A4\\File\0"
                                "1.0\0"s,
                                "<absent>"},
                      TableCase{"PathLongerThanAsked",
                                "\\StringFileInfo\\041103A4\\FileVersionX\0"
                                "1\0"s,
                                "<absent>"},
                      TableCase{"UnterminatedValue",
                                "\\StringFileInfo\\041103A4\\FileVersion\0"
                                "1.0"s,
                                "<absent>"},
                      TableCase{"UnterminatedPathAfterTheMatch", kTable + "\\A"s, "<absent>"},
                      TableCase{"UnterminatedValueAfterTheMatch",
                                kTable + "\\A\0"
                                         "x"s,
                                "<absent>"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace tolvane
