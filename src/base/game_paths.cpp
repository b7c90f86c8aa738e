#include "base/game_paths.h"

#include <filesystem>

#include "base/system.h"

ProgramFolder programFolder;
GamePaths gamePaths;

namespace {

constexpr char kShareFolder[] = "../share/games/pelmarix/";
constexpr char kOwnFolder[] = "pelmarix/";
// Below the folders Windows names for a player's settings and data.
constexpr char kWindowsOwnFolder[] = "Pelmarix/";
// Nobody's home: with no home folder known the player's files cannot be saved (and the game
// says so once) rather than landing in the current folder.
constexpr char kNoHome[] = "/nonexistent";

bool IsFolder(const std::string& path) { return sys::IsFolder(path); }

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
  env.programDirWritable = sys::CanWriteFolder(env.programDir);
  env.home = sys::HomeFolder();
  env.xdgConfigHome = sys::Variable("XDG_CONFIG_HOME");
  env.xdgDataHome = sys::Variable("XDG_DATA_HOME");
  env.xdgCacheHome = sys::Variable("XDG_CACHE_HOME");
  env.roamingData = sys::RoamingDataFolder();
  env.localData = sys::LocalDataFolder();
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
        WithSlash(sys::PathText(sys::FilePath(programDir + kShareFolder).lexically_normal()));
  } else {
    return paths;  // no data anywhere: the portable layout reports the missing files
  }
  paths.installed = true;
  if (!env.roamingData.empty() && !env.localData.empty()) {
    // Windows: the settings roam with the player, the records, replays, pictures and the
    // player's own themes stay on the machine.
    paths.configDir = WithSlash(env.roamingData) + kWindowsOwnFolder;
    paths.userDir = WithSlash(env.localData) + kWindowsOwnFolder;
    paths.cacheDir = paths.userDir;
    return paths;
  }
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
  // Each missing part in turn; in the installed layout private to the player as the XDG rules
  // ask. The first part is a root ("/", "C:/", "//server/share/") or exists anyway.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (!part.empty() && part.back() != ':' && !IsFolder(part) &&
        !sys::MakeOneFolder(part, gamePaths.installed)) {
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
