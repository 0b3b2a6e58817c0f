#pragma once

#include "platform/ansi_string.h"
#include "platform/exceptions.h"

namespace tolvane {

// A write of the settings file that failed.
class EIniFileException : public Exception {
 public:
  using Exception::Exception;
};

// The settings file: a plain INI text in code page 932. It keeps only its path; every read
// and every write goes to the file, so a missing file is no error until the first write
// creates it.
class TIniFile {
 public:
  explicit TIniFile(AnsiString fileName) : fileName_(std::move(fileName)) {}

  const AnsiString& FileName() const { return fileName_; }

  // The value of section/key, at most 2047 bytes of it, or def when either is absent.
  AnsiString ReadString(const AnsiString& section, const AnsiString& key,
                        const AnsiString& def) const;
  // Sets section/key, adding either at the end when absent; raises EIniFileException
  // ("%s に書き込めません") when the file cannot be written. Every other line of the file
  // is kept as it was.
  void WriteString(const AnsiString& section, const AnsiString& key, const AnsiString& value);
  // Makes sure every write so far has reached the disk.
  void UpdateFile();

 private:
  AnsiString fileName_;
};

}  // namespace tolvane
