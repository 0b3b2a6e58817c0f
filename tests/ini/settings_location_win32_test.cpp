// What only Windows has in the choice of the settings file: %APPDATA%, Program Files and the
// installer's mark, the read-only attribute and the probe of a folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "ini/settings_location.h"
#include "tests/support/scratch_dir.h"
#include "text/cp932_wide.h"

namespace tolvane::rtl {
namespace {

namespace fs = std::filesystem;
using test::FileBytes;
using test::ScratchDir;
using test::WriteFileBytes;

std::string Cp932(const fs::path& path) { return Cp932FromWide(path.wstring()).value(); }

// Sets an environment variable for one test and gives back its old value at the end.
class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, const std::wstring& value) : name_(name) {
    wchar_t buffer[32768];
    const DWORD length = GetEnvironmentVariableW(name, buffer, 32768);
    if (length > 0 && length < 32768) old_ = std::wstring(buffer, length);
    SetEnvironmentVariableW(name, value.c_str());
  }
  ~ScopedVariable() { SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const wchar_t* name_;
  std::optional<std::wstring> old_;
};

TEST(IsInstalledProgramWin32Test, ProgramFilesOrTheInstallersUninstallerMarkAnInstall) {
  ScratchDir programFiles;
  ScratchDir other;
  const ScopedVariable variable(L"ProgramFiles", programFiles.path().wstring() + L"\\");
  const ScopedVariable x86(L"ProgramFiles(x86)", L"");
  const ScopedVariable w6432(L"ProgramW6432", L"");
  fs::create_directories(programFiles.path() / "Tolvane");
  EXPECT_TRUE(IsInstalledProgram(Cp932(programFiles.path() / "Tolvane/tolvane.ini")));
  // Windows compares names without regard to case.
  std::wstring upper = (programFiles.path() / "Tolvane\\tolvane.ini").wstring();
  CharUpperW(upper.data());
  EXPECT_TRUE(IsInstalledProgram(Cp932FromWide(upper).value()));
  EXPECT_FALSE(IsInstalledProgram(Cp932(other.path() / "tolvane.ini")));
  EXPECT_FALSE(IsInstalledProgram(Cp932(programFiles.path().parent_path() / "tolvane.ini")));
  // A folder whose name only begins like Program Files lies beside it, not in it.
  const fs::path sibling = programFiles.path().wstring() + L" Tools";
  fs::create_directory(sibling);
  EXPECT_FALSE(IsInstalledProgram(Cp932(sibling / "tolvane.ini")));
  fs::remove(sibling);
  WriteFileBytes(other / "Uninstall.exe", "MZ");
  EXPECT_TRUE(IsInstalledProgram(Cp932(other.path() / "tolvane.ini")));
}

TEST(ThisProcessWin32Test, TakesAppDataInCodePage932WithoutItsFinalSeparator) {
  ScratchDir folder;
  const fs::path roaming = folder.path() / L"\u8868\u793A";  // 表示: 0x5C as a second byte
  fs::create_directory(roaming);
  {
    const ScopedVariable variable(L"APPDATA", roaming.wstring() + L"\\");
    EXPECT_EQ(ThisProcess().appData, Cp932(roaming));
  }
  const ScopedVariable relative(L"APPDATA", L"Roaming");
  EXPECT_EQ(ThisProcess().appData, "");
}

TEST(PerUserSettingsWin32Test, TheFirstStartTakesTheSeedOnceInANewFolder) {
  ScratchDir folder;
  const std::string seed = Cp932(folder.path() / "tolvane.ini");
  WriteFileBytes(folder / "tolvane.ini", "[System]\r\nCheckURL=http://a/\r\n");
  SetFileAttributesW((folder.path() / "tolvane.ini").wstring().c_str(), FILE_ATTRIBUTE_READONLY);
  const SettingsChoice choice{Cp932(folder.path() / "Roaming/Tolvane/tolvane.ini"), seed};
  EXPECT_EQ(SettingsFileToRead(choice), seed);

  EXPECT_TRUE(PrepareSettingsFile(choice));
  const fs::path file = folder.path() / "Roaming/Tolvane/tolvane.ini";
  EXPECT_EQ(FileBytes(file.string()), "[System]\r\nCheckURL=http://a/\r\n");
  EXPECT_TRUE(MayWriteSettingsFile(choice.file));  // not read-only like its seed
  EXPECT_EQ(SettingsFileToRead(choice), choice.file);

  WriteFileBytes(file.string(), "[System]\r\nCheckURL=http://mine/\r\n");
  EXPECT_TRUE(PrepareSettingsFile(choice));
  EXPECT_EQ(FileBytes(file.string()), "[System]\r\nCheckURL=http://mine/\r\n");
  SetFileAttributesW((folder.path() / "tolvane.ini").wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(MayWriteSettingsFileWin32Test, FollowsTheFolderAndTheReadOnlyAttribute) {
  ScratchDir folder;
  const std::string file = Cp932(folder.path() / "tolvane.ini");
  EXPECT_TRUE(MayWriteSettingsFile(file));
  EXPECT_TRUE(fs::is_empty(folder.path()));  // the probe is gone
  WriteFileBytes(folder / "tolvane.ini", "");
  EXPECT_TRUE(MayWriteSettingsFile(file));
  const std::wstring wide = (folder.path() / "tolvane.ini").wstring();
  SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(MayWriteSettingsFile(file));
  SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_FALSE(MayWriteSettingsFile(Cp932(folder.path() / "missing/tolvane.ini")));
  // A folder in the file's place is judged by the folder it lies in, as on Linux: the
  // window then says it is no settings file rather than going elsewhere without a word.
  fs::create_directory(folder.path() / "odd.ini");
  EXPECT_TRUE(MayWriteSettingsFile(Cp932(folder.path() / "odd.ini")));
}

}  // namespace
}  // namespace tolvane::rtl
