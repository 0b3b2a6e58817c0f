// The settings file over its text in memory and the system's file layer (ini_file_io.h).
#include "ini/ini_file.h"

#include <optional>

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

// Why a file was not read, or nothing for one that was (or that does not exist).
std::optional<IniFileError> ReadRefusal(rtl::IniFileState state) {
  switch (state) {
    case rtl::IniFileState::Read:
    case rtl::IniFileState::Missing:
      return std::nullopt;
    case rtl::IniFileState::NotAFile:
      return IniFileError::NotAFile;
    case rtl::IniFileState::TooLarge:
      return IniFileError::TooLarge;
    case rtl::IniFileState::Utf16:
      return IniFileError::Utf16;
    case rtl::IniFileState::Unreadable:
      break;
  }
  return IniFileError::Unreadable;
}

const char* SaveMessagePattern(IniSaveFault fault) {
  switch (fault) {
    case IniSaveFault::NoRoom:
      return rtl::texts::kCannotWriteNoRoom;
    case IniSaveFault::NoPermission:
      return rtl::texts::kCannotWriteNoPermission;
    case IniSaveFault::ReadOnly:
      return rtl::texts::kCannotWriteReadOnly;
    case IniSaveFault::LockTimeOut:
      return rtl::texts::kCannotWriteLockTimeOut;
    case IniSaveFault::NotAFile:
      return rtl::texts::kCannotWriteNotAFile;
    case IniSaveFault::TooLarge:
      return rtl::texts::kCannotWriteTooLarge;
    case IniSaveFault::NoFolder:
      return rtl::texts::kCannotWriteNoFolder;
    case IniSaveFault::BadPath:
      return rtl::texts::kCannotWriteBadPath;
    case IniSaveFault::Unreadable:
      return rtl::texts::kCannotWriteUnreadable;
    case IniSaveFault::IoError:
      return rtl::texts::kCannotWriteIoError;
    case IniSaveFault::Utf16:
      return rtl::texts::kCannotWriteUtf16;
    case IniSaveFault::None:
      break;
  }
  return rtl::texts::kCannotWriteFile;
}

const char* MessagePattern(IniFileError reason, IniSaveFault fault) {
  switch (reason) {
    case IniFileError::NotAFile:
      return rtl::texts::kNotARegularFile;
    case IniFileError::TooLarge:
      return rtl::texts::kFileTooLarge;
    case IniFileError::Unreadable:
      return rtl::texts::kCannotReadFile;
    case IniFileError::Utf16:
      return rtl::texts::kUtf16File;
    case IniFileError::NotWritten:
      break;
  }
  return SaveMessagePattern(fault);
}

// The path is spelled as the file system spells it (UTF-8 here); messages are code page 932.
EIniFileException FileError(IniFileError reason, const AnsiString& fileName,
                            IniSaveFault fault = IniSaveFault::None) {
  return EIniFileException(rtl::MessageWith(MessagePattern(reason, fault),
                                            rtl::Cp932FromUtf8(fileName).value_or(fileName)),
                           reason, fault);
}

const char* EnglishSaveFault(IniSaveFault fault) {
  switch (fault) {
    case IniSaveFault::NoRoom:
      return "no space left on the disk";
    case IniSaveFault::NoPermission:
      return "no permission to write it";
    case IniSaveFault::ReadOnly:
      return "the file is read-only";
    case IniSaveFault::LockTimeOut:
      return "another save did not end within 10 seconds";
    case IniSaveFault::NotAFile:
      return "not a regular file";
    case IniSaveFault::TooLarge:
      return "larger than 16 MiB";
    case IniSaveFault::NoFolder:
      return "its folder does not exist";
    case IniSaveFault::BadPath:
      return "its path cannot be followed";
    case IniSaveFault::Unreadable:
      return "the file as it is cannot be read";
    case IniSaveFault::IoError:
      return "an input/output error";
    case IniSaveFault::Utf16:
      return "UTF-16 text, which this program does not read";
    case IniSaveFault::None:
      break;
  }
  return "cannot be written";
}

}  // namespace

const char* EIniFileException::EnglishCause() const {
  switch (reason_) {
    case IniFileError::NotAFile:
      return "not a regular file";
    case IniFileError::TooLarge:
      return "larger than 16 MiB";
    case IniFileError::Unreadable:
      return "cannot be read";
    case IniFileError::Utf16:
      return "UTF-16 text, which this program does not read";
    case IniFileError::NotWritten:
      break;
  }
  return EnglishSaveFault(fault_);
}

TIniFile::TIniFile(AnsiString fileName) : fileName_(std::move(fileName)) {}

TIniFile::~TIniFile() = default;

rtl::IniFileState TIniFile::ReadText() const {
  rtl::IniFileContents contents = rtl::ReadIniFile(fileName_);
  text_ = std::make_unique<rtl::IniText>(std::move(contents.text));
  for (const auto& [where, value] : writes_) text_->Set(where.first, where.second, value);
  return contents.state;
}

bool TIniFile::Load() {
  const rtl::IniFileState state = ReadText();
  if (const auto refusal = ReadRefusal(state)) throw FileError(*refusal, fileName_);
  return state == rtl::IniFileState::Read;
}

AnsiString TIniFile::ReadString(const AnsiString& section, const AnsiString& key,
                                const AnsiString& def) const {
  if (!text_) ReadText();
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
