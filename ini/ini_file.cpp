// The settings file over its text in memory and the system's file layer (ini_file_io.h).
#include "ini/ini_file.h"

#include "ini/ini_file_io.h"
#include "ini/ini_text.h"
#include "ini/ini_texts.h"
#include "text/cp932.h"
#include "text/message_text.h"
#include "text/string_list.h"

namespace tolvane {
namespace {

// The Windows profile functions read into a buffer of 2048 bytes, the closing zero included.
constexpr size_t kLongestValue = 2047;

// Each read that is refused: what the reader found, the reason the exception carries and
// the message that says it. The English reason is the reader's own.
struct ReadRefusal {
  rtl::FileState state;
  IniFileError reason;
  const char* pattern;
};
constexpr ReadRefusal kReadRefusals[] = {
    {rtl::FileState::NotAFile, IniFileError::NotAFile, rtl::texts::kNotARegularFile},
    {rtl::FileState::TooLarge, IniFileError::TooLarge, rtl::texts::kFileTooLarge},
    {rtl::FileState::Utf16, IniFileError::Utf16, rtl::texts::kUtf16File},
    {rtl::FileState::Utf8NotCp932, IniFileError::Utf8NotCp932, rtl::texts::kUtf8NotCp932File},
    {rtl::FileState::Unreadable, IniFileError::Unreadable, rtl::texts::kCannotReadFile},
};

// Each cause of a failed save, with its message and its English reason; a cause that is
// a refused read of the file as it is now says it as the reader does.
struct SaveFaultText {
  IniSaveFault fault;
  const char* pattern;
  const char* english;
};
const SaveFaultText kSaveFaults[] = {
    {IniSaveFault::NoRoom, rtl::texts::kCannotWriteNoRoom, "no space left on the disk"},
    {IniSaveFault::NoPermission, rtl::texts::kCannotWriteNoPermission, "no permission to write it"},
    {IniSaveFault::ReadOnly, rtl::texts::kCannotWriteReadOnly, "the file is read-only"},
    {IniSaveFault::LockTimeOut, rtl::texts::kCannotWriteLockTimeOut,
     "another save did not end within 10 seconds"},
    {IniSaveFault::NotAFile, rtl::texts::kCannotWriteNotAFile,
     rtl::EnglishReason(rtl::FileState::NotAFile)},
    {IniSaveFault::TooLarge, rtl::texts::kCannotWriteTooLarge,
     rtl::EnglishReason(rtl::FileState::TooLarge)},
    {IniSaveFault::NoFolder, rtl::texts::kCannotWriteNoFolder, "its folder does not exist"},
    {IniSaveFault::BadPath, rtl::texts::kCannotWriteBadPath, "its path cannot be followed"},
    {IniSaveFault::Unreadable, rtl::texts::kCannotWriteUnreadable,
     "the file as it is cannot be read"},
    {IniSaveFault::IoError, rtl::texts::kCannotWriteIoError, "an input/output error"},
    {IniSaveFault::Utf16, rtl::texts::kCannotWriteUtf16, rtl::EnglishReason(rtl::FileState::Utf16)},
    {IniSaveFault::Utf8NotCp932, rtl::texts::kCannotWriteUtf8NotCp932,
     rtl::EnglishReason(rtl::FileState::Utf8NotCp932)},
};
constexpr SaveFaultText kUnknownSaveFault{IniSaveFault::None, rtl::texts::kCannotWriteFile,
                                          "cannot be written"};

// The row of the table whose key is key, or nullptr.
template <typename Row, size_t N, typename Key>
const Row* RowOf(const Row (&table)[N], Key Row::*field, Key key) {
  for (const Row& row : table) {
    if (row.*field == key) return &row;
  }
  return nullptr;
}

const SaveFaultText& SaveFaultRow(IniSaveFault fault) {
  const SaveFaultText* row = RowOf(kSaveFaults, &SaveFaultText::fault, fault);
  return row != nullptr ? *row : kUnknownSaveFault;
}

const char* MessagePattern(IniFileError reason, IniSaveFault fault) {
  const ReadRefusal* refusal = RowOf(kReadRefusals, &ReadRefusal::reason, reason);
  return refusal != nullptr ? refusal->pattern : SaveFaultRow(fault).pattern;
}

// The path is spelled as the file system spells it (UTF-8 here); messages are code page 932.
// The line goes in first, so that a "%d" in the path stays as it is.
EIniFileException FileError(IniFileError reason, const AnsiString& fileName,
                            IniSaveFault fault = IniSaveFault::None, size_t line = 0) {
  AnsiString pattern = MessagePattern(reason, fault);
  if (const size_t at = pattern.find("%d"); at != AnsiString::npos)
    pattern.replace(at, 2, std::to_string(line));
  return EIniFileException(
      rtl::MessageWith(pattern.c_str(), rtl::Cp932FromUtf8(fileName).value_or(fileName)), reason,
      fault, line);
}

}  // namespace

std::string EIniFileException::EnglishCause() const {
  const ReadRefusal* refusal = RowOf(kReadRefusals, &ReadRefusal::reason, reason_);
  std::string cause =
      refusal != nullptr ? rtl::EnglishReason(refusal->state) : SaveFaultRow(fault_).english;
  if (line_ != 0) cause += " (line " + std::to_string(line_) + ")";
  return cause;
}

TIniFile::TIniFile(AnsiString fileName) : fileName_(std::move(fileName)) {}

TIniFile::~TIniFile() = default;

rtl::FileState TIniFile::ReadText(size_t& refusedLine) const {
  rtl::FileContents contents = rtl::ReadIniFile(fileName_);
  text_ = std::make_unique<rtl::IniText>(std::move(contents.text));
  for (const auto& [where, value] : writes_) text_->Set(where.first, where.second, value);
  refusedLine = contents.line;
  return contents.state;
}

bool TIniFile::Load() {
  size_t refusedLine = 0;
  const rtl::FileState state = ReadText(refusedLine);
  if (const ReadRefusal* refusal = RowOf(kReadRefusals, &ReadRefusal::state, state)) {
    throw FileError(refusal->reason, fileName_, IniSaveFault::None, refusedLine);
  }
  return state == rtl::FileState::Read;
}

AnsiString TIniFile::ReadString(const AnsiString& section, const AnsiString& key,
                                const AnsiString& def) const {
  size_t refusedLine = 0;
  if (!text_) ReadText(refusedLine);
  return text_->Value(section, key).value_or(def).substr(0, kLongestValue);
}

void TIniFile::WriteString(const AnsiString& section, const AnsiString& key,
                           const AnsiString& value) {
  const auto [at, added] =
      writeIndex_.try_emplace(FoldedText(section) + '\n' + FoldedText(key), writes_.size());
  if (added) {
    writes_.push_back({{section, key}, value});
  } else {
    writes_[at->second].second = value;
  }
  if (text_) text_->Set(section, key, value);
}

void TIniFile::UpdateFile() {
  if (writes_.empty()) return;
  // The writes go onto the file as it is when its lock is held, so that lines another
  // process saved since this one read the file are kept.
  AnsiString newText;
  IniSaveFault fault = IniSaveFault::None;
  const bool replaced = rtl::ReplaceIniFile(
      fileName_,
      [&](const AnsiString& current) {
        // Unchanged since it was read, the file with the writes is the text held already.
        if (text_ && current == text_->Original()) return newText = text_->Text();
        rtl::IniText written(current);
        for (const auto& [where, value] : writes_) written.Set(where.first, where.second, value);
        return newText = written.Text();
      },
      &fault);
  if (!replaced) throw FileError(IniFileError::NotWritten, fileName_, fault);
  // What is read from now on is the file as it was written.
  text_ = std::make_unique<rtl::IniText>(std::move(newText));
  writes_.clear();
  writeIndex_.clear();
}

}  // namespace tolvane
