// Where the settings file lies on Linux: the XDG per-user folder, who may write a file, and
// which folders hold installed programs.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "ini/settings_location.h"
#include "ini/settings_location_system.h"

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

namespace system_settings {

std::string UserSettingsFile(const SettingsEnvironment& env) {
  // A relative XDG_CONFIG_HOME is not valid and is ignored.
  fs::path config;
  if (fs::path(env.xdgConfigHome).is_absolute()) {
    config = env.xdgConfigHome;
  } else if (!env.home.empty()) {
    config = fs::path(env.home) / ".config";
  } else {
    return "";
  }
  return (config / "tolvane" / "tolvane.ini").string();
}

bool Exists(const std::string& path) {
  std::error_code error;
  return fs::exists(path, error);
}

void MakeFoldersOf(const std::string& file) { MakeFolders(fs::path(file).parent_path()); }

}  // namespace system_settings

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
