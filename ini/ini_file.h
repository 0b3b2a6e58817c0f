// TIniFile, the settings file as the program reads and writes it: read once, saved whole;
// the file's format is ini_text.h's and the disk's ini_file_io.h's.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "text/ansi_string.h"
#include "text/exceptions.h"

namespace tolvane {

namespace rtl {
class IniText;
enum class FileState;
}  // namespace rtl

// Why a settings file was not read or written.
enum class IniFileError {
  NotAFile,      // a folder, FIFO, device or socket
  TooLarge,      // larger than a settings file may be
  Unreadable,    // no permission, a loop of links, an I/O error
  Utf16,         // UTF-16 text (a byte-order mark FF FE or FE FF), which is not read
  Utf8NotCp932,  // UTF-8 text with a character code page 932 cannot hold, on Line()
  NotWritten,    // a save that could not be made
};

// What stopped a save.
enum class IniSaveFault {
  None,
  NoRoom,        // the disk or the user's quota is full, or the system's bound on file size
  NoPermission,  // the user may not write the file, its folder or its lock
  ReadOnly,      // the file's owner has taken away its write permission
  LockTimeOut,   // another save held the lock longer than a save may wait
  NotAFile,      // the file or its lock is a folder, FIFO, device or socket
  TooLarge,      // the file, or the text it would get, is larger than a settings file may be
  NoFolder,      // the folder of the file does not exist
  BadPath,       // a loop of links, or a name the system does not take
  Unreadable,    // the file as it is now cannot be read
  Utf16,         // the file is UTF-16 text, which a save would turn into nonsense
  Utf8NotCp932,  // the file is UTF-8 text with a character code page 932 cannot hold
  IoError,       // anything else the system reports
};

// A settings file that could not be read or written. Both programs say why from Reason, so
// that they never tell one file two ways; the message, in the window's language, and
// EnglishCause, for the command line, say the same.
class EIniFileException : public Exception {
 public:
  EIniFileException(const AnsiString& message, IniFileError reason,
                    IniSaveFault fault = IniSaveFault::None, size_t line = 0)
      : Exception(message), reason_(reason), fault_(fault), line_(line) {}
  IniFileError Reason() const { return reason_; }
  // What stopped a save (NotWritten); None for a file that was not read.
  IniSaveFault Fault() const { return fault_; }
  // The line of the file the refusal names, counted from 1; 0 for none.
  size_t Line() const { return line_; }
  // Why, in English: "not a regular file", "no space left on the disk", ..., ending in
  // " (line N)" when a line is named.
  std::string EnglishCause() const;

 private:
  IniFileError reason_;
  IniSaveFault fault_;
  size_t line_;
};

// The settings file: a plain INI text in code page 932. Creating it touches nothing, so a
// missing file is no error. Its text is read once, at Load or at the first read, and every
// later read comes from that text; writes change the text in memory, and UpdateFile puts
// all of them into the file in one whole replace, so that a save is one step on the disk.
class TIniFile {
 public:
  explicit TIniFile(AnsiString fileName);
  ~TIniFile();
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  const AnsiString& FileName() const { return fileName_; }

  // Reads the file's text now. Raises EIniFileException, with a message that says why, when
  // the file exists but is not read: it is no regular file (a folder, a FIFO, a device), it
  // is larger than the settings file may be, it is UTF-16 text, it is UTF-8 text with a
  // character code page 932 cannot hold (UTF-8 text otherwise is read as code page 932 and
  // written so at the next save), or it cannot be read. Every read
  // then gives its default, and the file is left as it is. False when there is no file.
  bool Load();
  // The value of section/key, at most 2047 bytes of it, or def when either is absent. Reads
  // the file first when it has not been read yet, giving the defaults for a file that Load
  // would refuse.
  AnsiString ReadString(const AnsiString& section, const AnsiString& key,
                        const AnsiString& def) const;
  // Sets section/key, adding either at the end when absent. Every other line of the file
  // is kept as it was. The file changes at the next UpdateFile.
  void WriteString(const AnsiString& section, const AnsiString& key, const AnsiString& value);
  // Puts every write since the last UpdateFile into the file at once: the file as it is
  // now, with those writes, replaces it whole. Raises EIniFileException ("%s に書き込めません
  // (<cause>)", with the cause in Fault) when that fails; the file then stays as it was and the
  // writes are kept for the next UpdateFile. Writes not sent by an UpdateFile go with the object.
  void UpdateFile();

 private:
  // Reads the file's text, with the writes not yet in it; the state says how the file was,
  // and refusedLine the line a refusal names (0 for none).
  rtl::FileState ReadText(size_t& refusedLine) const;

  AnsiString fileName_;
  // The file's bytes as they were read or last written, with the writes since.
  mutable std::unique_ptr<rtl::IniText> text_;
  // The writes not yet in the file, each key once with its last value, in the order of
  // their first writes, which decides where new keys go.
  std::vector<std::pair<std::pair<AnsiString, AnsiString>, AnsiString>> writes_;
  std::unordered_map<AnsiString, size_t> writeIndex_;  // by folded section LF folded key
};

}  // namespace tolvane
