#include "base/game_paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>


ProgramFolder programFolder;
GamePaths gamePaths;

namespace {

constexpr char kShareFolder[] = "../share/games/pelmarix/";
constexpr char kOwnFolder[] = "pelmarix/";
// Nobody's home: with no home folder known the player's files cannot be saved (and the game
// says so once) rather than landing in the current folder.
constexpr char kNoHome[] = "/nonexistent";

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// An XDG base folder: the variable when it holds an absolute path; a relative or empty one is
// ignored, as the XDG rules say.
std::string BaseFolder(const std::string& variable, const std::string& home,
                       const char* underHome) {
  if (IsAbsolute(variable)) return WithSlash(variable);
  return WithSlash(IsAbsolute(home) ? home : std::string(kNoHome)) + underHome;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

PathEnvironment ReadPathEnvironment(const std::string& programDir) {
  PathEnvironment env;
  env.programDir = WithSlash(programDir);
  env.dataBeside = IsFolder(env.programDir + "data");
  env.dataInShare = IsFolder(env.programDir + kShareFolder + "data");
  env.programDirWritable = ::access(env.programDir.c_str(), W_OK) == 0;
  env.home = Variable("HOME");
  if (!IsAbsolute(env.home)) {
    // The password database knows the home of a player started without HOME.
    const passwd* entry = ::getpwuid(::getuid());
    env.home = entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
  }
  env.xdgConfigHome = Variable("XDG_CONFIG_HOME");
  env.xdgDataHome = Variable("XDG_DATA_HOME");
  env.xdgCacheHome = Variable("XDG_CACHE_HOME");
  return env;
}

GamePaths ResolveGamePaths(const PathEnvironment& env) {
  GamePaths paths;
  const std::string programDir = WithSlash(env.programDir);
  if (env.dataBeside) {
    if (env.programDirWritable) return paths;  // portable
    paths.dataDir = programDir;                // a read-only copy of the game folder
  } else if (env.dataInShare) {
    // The program file's folder comes from /proc/self/exe, free of links, so the name can be
    // shortened as text.
    paths.dataDir =
        WithSlash(std::filesystem::path(programDir + kShareFolder).lexically_normal().string());
  } else {
    return paths;  // no data anywhere: the portable layout reports the missing files
  }
  paths.installed = true;
  paths.configDir = BaseFolder(env.xdgConfigHome, env.home, ".config/") + kOwnFolder;
  paths.userDir = BaseFolder(env.xdgDataHome, env.home, ".local/share/") + kOwnFolder;
  paths.cacheDir = BaseFolder(env.xdgCacheHome, env.home, ".cache/") + kOwnFolder;
  return paths;
}

void ResetGamePaths() { gamePaths = GamePaths{}; }

std::string DataDir() { return gamePaths.installed ? gamePaths.dataDir : programFolder.appDir; }

std::string UserDataDir() { return gamePaths.installed ? gamePaths.userDir : programFolder.appDir; }

std::string DataFilePath(const std::string& name) { return DataDir() + "data/" + name; }

std::string SettingsFilePath() {
  return (gamePaths.installed ? gamePaths.configDir : programFolder.appDir) + "block.ini";
}

std::string RecordFolder() { return UserDataDir() + "record/"; }

std::string ScreenshotFolder() { return UserDataDir(); }

std::string TempStageFilePath() {
  if (gamePaths.installed) return gamePaths.cacheDir + "tempstg.tmp";
  return programFolder.appDir + "stage/tempstg.tmp";
}

std::string ReplayFolder() { return UserDataDir() + "replay/"; }

std::vector<std::string> ThemeFolders() {
  if (!gamePaths.installed) return {programFolder.appDir + "stage/"};
  return {gamePaths.userDir + "stage/", gamePaths.dataDir + "stage/"};
}

std::string ShippedCounterpart(const std::string& path) {
  if (!gamePaths.installed) return "";
  for (const char* kind : {"stage/", "music/", "wall/"}) {
    const std::string userFolder = gamePaths.userDir + kind;
    if (StartsWith(path, userFolder)) {
      return gamePaths.dataDir + kind + path.substr(userFolder.size());
    }
  }
  return "";
}

bool MakeFolder(const std::string& folder) {
  if (folder.empty()) return false;
  if (IsFolder(folder)) return true;
  if (!gamePaths.installed) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return IsFolder(folder);
  }
  // Each missing part in turn, private to the player as the XDG rules ask.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (!part.empty() && !IsFolder(part) && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      return false;
    }
    if (slash == std::string::npos) break;
  }
  return IsFolder(folder);
}

bool MakeFolderFor(const std::string& filePath) {
  const std::size_t slash = filePath.rfind('/');
  if (slash == std::string::npos) return true;
  return MakeFolder(filePath.substr(0, slash + 1));
}
