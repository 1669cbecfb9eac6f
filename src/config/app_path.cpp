#include "config/app_path.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string WithSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

fs::path ExecutableFolder() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : executable.parent_path();
}

const char* HomeOverride() {
  const char* home = std::getenv("HEXVANE_HOME");
  return home && *home ? home : nullptr;
}

// An installed program keeps its shipped files in PREFIX/share/hexvane beside PREFIX/bin.
fs::path InstalledFilesOf(const fs::path& executable_folder) {
  return executable_folder.parent_path() / "share" / "hexvane";
}

bool IsInstalled(const fs::path& executable_folder) {
  std::error_code error;
  return !fs::exists(executable_folder / "themes.ini", error) &&
         fs::is_directory(InstalledFilesOf(executable_folder), error);
}

// The folder every file lives in when the program runs from one folder of its own; empty
// when the user's files belong in the XDG folders.
std::string SingleFolder() {
  if (const char* home = HomeOverride())
    return WithSlash(home);
  const fs::path folder = ExecutableFolder();
  if (folder.empty())
    return "";
  if (!IsInstalled(folder) && ::access(folder.c_str(), W_OK) == 0)
    return WithSlash(folder);
  return "";
}

std::string XdgFolder(const char* variable, const char* fallback_under_home) {
  const char* value = std::getenv(variable);
  // Relative values are invalid by the rules and are ignored.
  if (value && value[0] == '/')
    return WithSlash(fs::path(value) / "hexvane");
  const char* home = std::getenv("HOME");
  const fs::path base = home && *home ? fs::path(home) : fs::temp_directory_path();
  return WithSlash(base / fallback_under_home / "hexvane");
}

std::string UserFolder(const char* variable, const char* fallback_under_home) {
  const std::string single = SingleFolder();
  return single.empty() ? XdgFolder(variable, fallback_under_home) : single;
}

}  // namespace

std::string GetAppPath() {
  if (const char* home = HomeOverride())
    return WithSlash(home);
  const fs::path folder = ExecutableFolder();
  if (folder.empty())
    return "";
  return WithSlash(IsInstalled(folder) ? InstalledFilesOf(folder) : folder);
}

std::string UserConfigPath() {
  return UserFolder("XDG_CONFIG_HOME", ".config");
}

std::string UserDataPath() {
  return UserFolder("XDG_DATA_HOME", ".local/share");
}

std::string UserStatePath() {
  return UserFolder("XDG_STATE_HOME", ".local/state");
}

void PrepareUserFolders() {
  if (!SingleFolder().empty())
    return;
  std::error_code error;
  for (const std::string& folder : {UserConfigPath(), UserDataPath(), UserStatePath()})
    fs::create_directories(folder, error);
  const fs::path cubes = fs::path(UserDataPath()) / "Local Cubes";
  if (fs::exists(cubes, error))
    return;
  fs::create_directories(cubes, error);
  const fs::path sample = fs::path(GetAppPath()) / "Local Cubes" / "Sales.cub";
  if (!fs::exists(sample, error))
    return;
  // Copied under another name and renamed, so an interrupted copy leaves no damaged cube.
  const fs::path partial = cubes / ".Sales.cub.part";
  if (fs::copy_file(sample, partial, fs::copy_options::overwrite_existing, error))
    fs::rename(partial, cubes / "Sales.cub", error);
  if (error)
    fs::remove(partial, error);
}
