// Where the settings file lies on Linux: beside the program, or under $XDG_CONFIG_HOME.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "ini/settings_location.h"
#include "ini/settings_seed.h"

namespace tolvane::rtl {
namespace fs = std::filesystem;

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string HomeFolder() {
  std::string home = Variable("HOME");
  if (home.empty()) {
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
      home = entry->pw_dir;
    }
  }
  return home;
}

// Each folder that has to be made is private to the user, as settings folders are.
void MakeFolders(const fs::path& folder) {
  std::error_code error;
  if (folder.empty() || fs::exists(folder, error) || error) return;
  MakeFolders(folder.parent_path());
  ::mkdir(folder.c_str(), 0700);
}

}  // namespace

SettingsEnvironment ThisProcess() {
  return {Variable("XDG_CONFIG_HOME"), HomeFolder(), "", MayWriteSettingsFile, IsInstalledProgram};
}

SettingsChoice ChooseSettingsFile(const std::string& beside, const SettingsEnvironment& env) {
  // An installed program's folder is shared by every user: whoever may write it (root)
  // would otherwise leave a file that every other user then reads.
  if (!env.installed(beside) && env.mayWrite(beside)) return {beside, ""};
  // A relative XDG_CONFIG_HOME is not valid and is ignored.
  fs::path config;
  if (fs::path(env.xdgConfigHome).is_absolute()) {
    config = env.xdgConfigHome;
  } else if (!env.home.empty()) {
    config = fs::path(env.home) / ".config";
  } else {
    return {beside, ""};  // nowhere else to go: the first write names the file
  }
  std::error_code error;
  const bool besideExists = fs::exists(beside, error);
  return {(config / "tolvane" / "tolvane.ini").string(), besideExists ? beside : ""};
}

bool PrepareSettingsFile(const SettingsChoice& choice) {
  MakeFolders(fs::path(choice.file).parent_path());
  std::error_code error;
  if (choice.seed.empty() || fs::exists(choice.file, error)) return true;
  return CopySettingsSeed(choice.seed, choice.file);
}

const std::string& SettingsFileToRead(const SettingsChoice& choice) {
  std::error_code error;
  return choice.seed.empty() || fs::exists(choice.file, error) ? choice.file : choice.seed;
}

bool MayWriteSettingsFile(const std::string& path) {
  // The write replaces the file at the end of its links, by a new file in that folder.
  std::error_code error;
  fs::path target = fs::weakly_canonical(path, error);
  if (error) target = path;
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return false;
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0) return errno == ENOENT;
  return (status.st_mode & S_IWUSR) != 0 && ::access(target.c_str(), W_OK) == 0;
}

bool IsInstalledProgram(const std::string& path) {
  std::error_code error;
  const fs::path folder = fs::weakly_canonical(fs::absolute(path, error).parent_path(), error);
  if (error) return false;
  for (const char* system :
       {"/usr/bin", "/usr/local/bin", "/usr/games", "/usr/local/games", TOLVANE_INSTALL_BINDIR}) {
    std::error_code systemError;
    if (fs::weakly_canonical(system, systemError) == folder && !systemError) return true;
  }
  return false;
}

}  // namespace tolvane::rtl
