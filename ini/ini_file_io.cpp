// The read and the replace of a settings file (the rules are in ini_file_io.h), made of the
// system's steps in ini_file_system.h.
#include <algorithm>
#include <chrono>
#include <random>
#include <string_view>
#include <thread>

#include "ini/ini_file_io.h"
#include "ini/ini_file_system.h"
#include "ini/password_text.h"
#include "ini/utf8_ini_text.h"

namespace tolvane::rtl {
namespace {

using system_file::Path;

// Whether name is a new file of a replace of the file named base: "<base>.new", as an
// earlier version made it, or "<base>.<digits>.<hex digits>.new".
bool IsNewFileOf(const Path& name, const Path& base) {
  using View = std::basic_string_view<Path::value_type>;
  const Path newSuffix = system_file::WithSuffix(Path(), ".new");
  const View whole = name;
  if (whole.size() < base.size() + newSuffix.size() || !whole.starts_with(base) ||
      !whole.ends_with(newSuffix))
    return false;
  View middle = whole.substr(base.size(), whole.size() - base.size() - newSuffix.size());
  if (middle.empty()) return true;
  if (middle.front() != '.') return false;
  middle.remove_prefix(1);
  const size_t dot = middle.find('.');
  if (dot == 0 || dot == View::npos || dot + 1 == middle.size()) return false;
  const auto allOf = [](View digits, std::string_view allowed) {
    return std::all_of(digits.begin(), digits.end(), [allowed](auto c) {
      return c < 0x80 && allowed.find(static_cast<char>(c)) != std::string_view::npos;
    });
  };
  return allOf(middle.substr(0, dot), "0123456789") &&
         allOf(middle.substr(dot + 1), "0123456789abcdef");
}

Path BaseName(const Path& file) {
#if defined(_WIN32)
  const size_t slash = file.find_last_of(L"\\/");
#else
  const size_t slash = file.rfind('/');  // a backslash is a byte of a name here
#endif
  return slash == Path::npos ? file : file.substr(slash + 1);
}

// New files are only made under the lock, so the ones found while holding it were left by
// writers that were killed. Removing them keeps a folder from filling up with them.
void RemoveLeftoverNewFiles(const Path& file) {
  const Path base = BaseName(file);
  for (const Path& name : system_file::RegularFilesBeside(file)) {
    if (IsNewFileOf(name, base)) system_file::RemoveBeside(file, name);
  }
}

// Waits for the lock within the bound. Only another save holds it, for a few milliseconds,
// so short pauses find it free at once; a process stopped while holding it cannot keep
// this one waiting for ever.
bool AwaitLock(const system_file::Handle& lock, IniSaveFault& fault) {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + milliseconds(kIniLockWaitMs);
  auto pause = milliseconds(1);
  for (;;) {
    switch (system_file::TryLock(lock, fault)) {
      case system_file::LockTry::Taken:
        return true;
      case system_file::LockTry::Failed:
        return false;
      case system_file::LockTry::Busy:
        break;
    }
    const auto now = steady_clock::now();
    if (now >= deadline) {
      fault = IniSaveFault::LockTimeOut;
      return false;
    }
    std::this_thread::sleep_for(std::min<steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, milliseconds(50));
  }
}

std::string RandomHex() {
  // The name needs only to differ from the names of other writers; the exclusive create
  // catches the rare repeat.
  std::random_device random;
  std::uint64_t bits = (std::uint64_t{random()} << 32) ^ random();
  char hex[17];
  for (int i = 15; i >= 0; --i, bits >>= 4) hex[i] = "0123456789abcdef"[bits & 0xF];
  return std::string(hex, 16);
}

// Writes text to a new file of this writer's own beside the target, flushes it and renames
// it over the target. On failure nothing of the new file is left.
bool WriteAndRename(const system_file::Target& target, const AnsiString& text,
                    IniSaveFault& fault) {
  Path newPath;
  system_file::Handle newFile;
  for (int attempt = 0; attempt < 10 && !newFile.IsOpen(); ++attempt) {
    newPath = system_file::WithSuffix(
        target.file, "." + std::to_string(system_file::ProcessId()) + "." + RandomHex() + ".new");
    bool taken = false;
    newFile = system_file::CreateExclusive(newPath, target, taken, fault);
    if (!newFile.IsOpen() && !taken) return false;
  }
  if (!newFile.IsOpen()) {
    fault = IniSaveFault::IoError;
    return false;
  }
  if (!system_file::WriteFlushAndClose(newFile, text, fault) ||
      !system_file::RenameOver(newPath, target.file, fault)) {
    system_file::Remove(newPath);
    return false;
  }
  // Makes the rename itself durable. Either file is whole without it, so its outcome is
  // not a failure of the save.
  system_file::FlushFolder(target.file);
  return true;
}

// The file's contents, with UTF-16 text told apart: read as code page 932 it would be
// keys of nonsense, and a save would turn the file itself into them.
FileContents ReadSettingsText(const Path& file) {
  FileContents contents = system_file::ReadFile(file);
  const std::string_view text = contents.text;
  if (contents.state == FileState::Read &&
      (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")))
    return {FileState::Utf16, AnsiString()};
  return contents;
}

}  // namespace

FileContents ReadBoundedFile(const AnsiString& path) {
  const std::optional<Path> file = system_file::SystemPath(path);
  if (!file) return {FileState::Unreadable, AnsiString()};
  return ReadSettingsText(*file);
}

FileContents ReadIniFile(const AnsiString& path) { return AsCp932Settings(ReadBoundedFile(path)); }

const char* EnglishReason(FileState state) {
  switch (state) {
    case FileState::Missing:
      return "no such file";
    case FileState::NotAFile:
      return "not a regular file";
    case FileState::TooLarge:
      return "larger than 16 MiB";
    case FileState::Utf16:
      return "UTF-16 text, which this program does not read";
    case FileState::Utf8NotCp932:
      return "UTF-8 text with a character that code page 932 cannot hold";
    case FileState::Read:
    case FileState::Unreadable:
      break;
  }
  return "cannot be read";
}

bool ReplaceIniFile(const AnsiString& path,
                    const std::function<AnsiString(const AnsiString& text)>& edit,
                    IniSaveFault* faultOut) {
  IniSaveFault ignored = IniSaveFault::None;
  IniSaveFault& fault = faultOut != nullptr ? *faultOut : ignored;
  fault = IniSaveFault::None;
  const std::optional<Path> wide = system_file::SystemPath(path);
  if (!wide) {
    fault = IniSaveFault::BadPath;
    return false;
  }
  // Checked before the lock is made beside the file, so that none is made beside a device,
  // and again under the lock.
  std::optional<system_file::Target> target = system_file::FindTarget(*wide, fault);
  if (!target) return false;
  const system_file::Handle lock = system_file::OpenLock(*target, fault);
  if (!lock.IsOpen() || !AwaitLock(lock, fault) || !system_file::CheckTarget(*target, fault))
    return false;
  // The file as this writer is about to replace it: another save may have changed it.
  const FileContents current = AsCp932Settings(ReadSettingsText(target->file));
  switch (current.state) {
    case FileState::Read:
    case FileState::Missing:
      break;
    case FileState::NotAFile:
      return system_file::Fail(fault, IniSaveFault::NotAFile);
    case FileState::TooLarge:
      return system_file::Fail(fault, IniSaveFault::TooLarge);
    case FileState::Unreadable:
      return system_file::Fail(fault, IniSaveFault::Unreadable);
    case FileState::Utf16:
      return system_file::Fail(fault, IniSaveFault::Utf16);
    case FileState::Utf8NotCp932:
      return system_file::Fail(fault, IniSaveFault::Utf8NotCp932);
  }
  RemoveLeftoverNewFiles(target->file);
  const AnsiString text = edit(current.text);
  if (text.size() > kLargestIniFile) {
    fault = IniSaveFault::TooLarge;
    return false;
  }
  target->ownerOnly = HoldsUrlPassword(text);
  // Closing the lock on return releases it.
  return WriteAndRename(*target, text, fault);
}

}  // namespace tolvane::rtl
