// Where each kind of file lives. Two layouts:
// - portable (the program's folder holds data/ and can be written): everything beside the
//   program, in appDir, as the game always kept it;
// - installed (the data is in ../share/games/pelmarix/ from the program, or the program's folder
//   is read-only): the shipped data is read from there, and each player's own files go to the
//   XDG folders: settings in $XDG_CONFIG_HOME/pelmarix/, records, screenshots, and the player's
//   own themes, music and wallpapers in $XDG_DATA_HOME/pelmarix/, the temporary stage file in
//   $XDG_CACHE_HOME/pelmarix/.
//   On Windows (a read-only program folder such as Program Files) the settings go to
//   %APPDATA%/Pelmarix/ and everything else of the player's to %LOCALAPPDATA%/Pelmarix/.
#pragma once

#include <string>
#include <vector>

// The program's folder, where the portable layout keeps everything.
struct ProgramFolder {
  std::string appDir;  // with a trailing '/'
};

extern ProgramFolder programFolder;

struct GamePaths {
  bool installed = false;
  // Installed layout only (the portable layout takes every folder from appDir), each with a
  // trailing '/'.
  std::string dataDir;    // the shipped data/, stage/, music/ and wall/
  std::string userDir;    // $XDG_DATA_HOME/pelmarix/
  std::string configDir;  // $XDG_CONFIG_HOME/pelmarix/
  std::string cacheDir;   // $XDG_CACHE_HOME/pelmarix/
};

extern GamePaths gamePaths;

// What the layout is decided from, gathered once from the file system and the environment.
struct PathEnvironment {
  std::string programDir;    // with a trailing '/'
  bool dataBeside = false;   // programDir + "data/" is a folder
  bool dataInShare = false;  // programDir + "../share/games/pelmarix/data/" is a folder
  bool programDirWritable = false;
  std::string home;           // the home folder ("" when none is known)
  std::string xdgConfigHome;  // the variables as set ("" when unset)
  std::string xdgDataHome;
  std::string xdgCacheHome;
  // The folders Windows names for a player's settings and data ("" elsewhere); when both are
  // known they take the place of the XDG folders.
  std::string roamingData;
  std::string localData;
};

PathEnvironment ReadPathEnvironment(const std::string& programDir);
// The rules: no file system access, so a table of cases can test them.
GamePaths ResolveGamePaths(const PathEnvironment& environment);
// Back to the portable layout (what tests start from).
void ResetGamePaths();

// ---- one function per kind of file; folders end in '/' ----
// The shipped game files: data/, stage/, music/, wall/ below it.
std::string DataDir();
// The player's own data: record/, replay/, screenshots, and the stage/, music/ and wall/
// folders where the player adds themes, music and wallpapers. The per-theme music and wallpaper
// folders are made here.
std::string UserDataDir();
// A required sprite sheet or wave file.
std::string DataFilePath(const std::string& name);
std::string SettingsFilePath();
std::string RecordFolder();
std::string ScreenshotFolder();
std::string TempStageFilePath();
std::string ReplayFolder();
// The folders searched for theme files, the player's own first.
std::vector<std::string> ThemeFolders();
// For a path in the player's stage/, music/ or wall/ folder, the same path among the shipped
// files ("" in the portable layout or for any other path). A player's file hides a shipped file
// of the same name.
std::string ShippedCounterpart(const std::string& path);

// Makes the folder and any missing parents; in the installed layout new folders are private
// to the player (0700). False when it does not exist afterwards.
bool MakeFolder(const std::string& folder);
// Makes the folder that holds the file.
bool MakeFolderFor(const std::string& filePath);
