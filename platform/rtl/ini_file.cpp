// The settings file over its text in memory and the system's file layer (ini_file_io.h).
#include "platform/ini_file.h"

#include <optional>

#include "platform/rtl/cp932.h"
#include "platform/rtl/ini_file_io.h"
#include "platform/rtl/ini_text.h"
#include "platform/rtl/message_text.h"
#include "platform/rtl/platform_texts.h"
#include "platform/rtl/string_list.h"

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
    case rtl::IniFileState::Unreadable:
      break;
  }
  return IniFileError::Unreadable;
}

const char* MessagePattern(IniFileError reason) {
  switch (reason) {
    case IniFileError::NotAFile:
      return rtl::texts::kNotARegularFile;
    case IniFileError::TooLarge:
      return rtl::texts::kFileTooLarge;
    case IniFileError::Unreadable:
      return rtl::texts::kCannotReadFile;
    case IniFileError::NotWritten:
      break;
  }
  return rtl::texts::kCannotWriteFile;
}

// The path is spelled as the file system spells it (UTF-8 here); messages are code page 932.
EIniFileException FileError(IniFileError reason, const AnsiString& fileName) {
  return EIniFileException(
      rtl::MessageWith(MessagePattern(reason), rtl::Cp932FromUtf8(fileName).value_or(fileName)),
      reason);
}

}  // namespace

TIniFile::TIniFile(AnsiString fileName) : fileName_(std::move(fileName)) {}

TIniFile::~TIniFile() = default;

rtl::IniFileState TIniFile::ReadText() const {
  const rtl::IniFileContents contents = rtl::ReadIniFile(fileName_);
  text_ = std::make_unique<rtl::IniText>(contents.text);
  fileText_ = contents.text;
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
  std::unique_ptr<rtl::IniText> written;
  AnsiString newText;
  const bool replaced = rtl::ReplaceIniFile(fileName_, [&](const AnsiString& current) {
    // Unchanged since it was read, the file with the writes is the text held already.
    if (text_ && current == fileText_) return newText = text_->Text();
    written = std::make_unique<rtl::IniText>(current);
    for (const auto& [where, value] : writes_) written->Set(where.first, where.second, value);
    return newText = written->Text();
  });
  if (!replaced) throw FileError(IniFileError::NotWritten, fileName_);
  if (written) text_ = std::move(written);
  fileText_ = std::move(newText);
  writes_.clear();
  writeIndex_.clear();
}

}  // namespace tolvane
