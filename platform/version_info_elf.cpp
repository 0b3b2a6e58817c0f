// Version information on ELF systems: the table lies in a section of the executable
// file, found through the section headers, so any ELF file can be asked, not only the
// running program.
#include <elf.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>

#include "platform/version_info.h"
#include "platform/version_table.h"

namespace tolvane {
namespace {

// Reads byte ranges of a file, refusing every range that does not lie wholly inside it.
class FileRanges {
 public:
  explicit FileRanges(const AnsiString& fileName) : stream_(fileName, std::ios::binary) {
    if (stream_ && stream_.seekg(0, std::ios::end)) {
      const std::streamoff end = stream_.tellg();
      if (end > 0) size_ = static_cast<uint64_t>(end);
    }
  }

  bool Read(uint64_t offset, uint64_t length, std::vector<char>& bytes) {
    if (offset > size_ || length > size_ - offset) return false;
    bytes.resize(length);
    if (length == 0) return true;
    stream_.clear();
    return static_cast<bool>(stream_.seekg(static_cast<std::streamoff>(offset)) &&
                             stream_.read(bytes.data(), static_cast<std::streamsize>(length)));
  }

  template <typename Record>
  bool Read(uint64_t offset, Record& record) {
    std::vector<char> bytes;
    if (!Read(offset, sizeof(Record), bytes)) return false;
    std::memcpy(&record, bytes.data(), sizeof(Record));
    return true;
  }

 private:
  std::ifstream stream_;
  uint64_t size_ = 0;
};

// The NUL-terminated name at offset in a string table; empty when it runs past the table.
std::string_view NameAt(const std::vector<char>& table, uint64_t offset) {
  if (offset >= table.size()) return {};
  const std::string_view rest(table.data() + offset, table.size() - offset);
  const size_t end = rest.find('\0');
  return end == std::string_view::npos ? std::string_view() : rest.substr(0, end);
}

// Headers in the file's own byte order, which has been checked to be this machine's.
template <typename FileHeader, typename SectionHeader>
bool ReadVersionSection(FileRanges& file, VersionInfoBlock& block) {
  FileHeader header;
  if (!file.Read(0, header) || header.e_shentsize != sizeof(SectionHeader)) return false;
  // Files with more sections than the header can count keep the count elsewhere; they
  // are not executables of ours.
  if (header.e_shnum == 0 || header.e_shstrndx >= header.e_shnum) return false;

  std::vector<char> table;
  if (!file.Read(header.e_shoff, uint64_t{header.e_shnum} * sizeof(SectionHeader), table))
    return false;
  const auto section = [&table](size_t index) {
    SectionHeader sectionHeader;
    std::memcpy(&sectionHeader, table.data() + index * sizeof(SectionHeader),
                sizeof(SectionHeader));
    return sectionHeader;
  };

  const SectionHeader namesHeader = section(header.e_shstrndx);
  std::vector<char> names;
  if (namesHeader.sh_type == SHT_NOBITS ||
      !file.Read(namesHeader.sh_offset, namesHeader.sh_size, names))
    return false;

  for (size_t index = 0; index < header.e_shnum; ++index) {
    const SectionHeader candidate = section(index);
    if (NameAt(names, candidate.sh_name) != TOLVANE_VERSION_SECTION) continue;
    return candidate.sh_type != SHT_NOBITS &&
           file.Read(candidate.sh_offset, candidate.sh_size, block);
  }
  return false;
}

}  // namespace

bool ReadFileVersionInfo(const AnsiString& fileName, VersionInfoBlock& block) {
  FileRanges file(fileName);
  unsigned char ident[EI_NIDENT];
  if (!file.Read(0, ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0) return false;
  const unsigned char nativeData =
      std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
  if (ident[EI_DATA] != nativeData) return false;
  switch (ident[EI_CLASS]) {
    case ELFCLASS64:
      return ReadVersionSection<Elf64_Ehdr, Elf64_Shdr>(file, block);
    case ELFCLASS32:
      return ReadVersionSection<Elf32_Ehdr, Elf32_Shdr>(file, block);
    default:
      return false;
  }
}

namespace {

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

}  // namespace

// The table is a run of NUL-terminated path and value pairs; an empty path ends it, so
// that the padding after the last pair is not taken for a pair. Paths match without regard
// to the case of ASCII letters, as version look-ups do on Windows. A table with an
// unterminated path or value is refused whole.
bool QueryVersionValue(const VersionInfoBlock& block, const AnsiString& subBlock,
                       AnsiString& value) {
  const std::string_view table(block.data(), block.size());
  std::optional<std::string_view> found;
  size_t position = 0;
  while (position < table.size()) {
    const size_t pathEnd = table.find('\0', position);
    if (pathEnd == std::string_view::npos) return false;
    const std::string_view path = table.substr(position, pathEnd - position);
    if (path.empty()) break;
    const size_t valueEnd = table.find('\0', pathEnd + 1);
    if (valueEnd == std::string_view::npos) return false;
    if (!found && EqualIgnoringAsciiCase(path, subBlock))
      found = table.substr(pathEnd + 1, valueEnd - pathEnd - 1);
    position = valueEnd + 1;
  }
  if (!found) return false;
  value.assign(*found);
  return true;
}

}  // namespace tolvane
