// Reading and writing the keys of block.ini: the two start-up passes with their rules, the full
// write, and the few places that touch single keys. The window calls go through
// platform::Current(); everything else is plain files.
#pragma once

#include <string>
#include <vector>

#include "settings/ini_file.h"

struct SettingsFileState {
  // A failed write is reported once per run, in a warning box and on standard error; the game
  // goes on without it.
  bool writeFailureReported = false;
};

extern SettingsFileState settingsFileState;

// userDir is the player's data folder (UserDataDir): appDir in the portable layout.
std::string DefaultWallDir(const std::string& userDir);
std::string DefaultMusicDir(const std::string& userDir);

// First pass, before the full-screen check: CreateVideoMemory and the four resolutions.
// block.ini as every read of the game's settings takes it: a replay reads what its recording read
// at that point, and a recording notes each read (base/player_files).
IniFile LoadSettingsIni(const std::string& path);
void ReadDisplaySettings(const std::string& path);
void ReadDisplaySettingsFrom(const IniFile& file);

// Second pass: every other key, in file-table order, with the read rules. Needs the full-screen
// values after the check. Moves the window (window mode) and hands it the snap settings.
void ReadSettings(const std::string& path, const std::string& userDir);
void ReadSettingsFrom(const IniFile& file, const std::string& userDir);

// Other/Language: "auto", "ja" or "en" (letters in any case); anything else reads as "auto".
std::string ReadLanguageSetting(const IniFile& file);

// The options screen's switch to Custom quality: the four derived keys again, with defaults.
void ReadCustomQuality(const std::string& path);
// The effects switch and the two volumes alone: a recording is watched with the player's own
// sound, whatever settings the recorded game had.
void ReadSoundLevels(const IniFile& file);

// Start-up ranges of Slider, BallSpeed, Friction and FrameRoop.
void ClampStartupSettings();

// Points Music and Wall at the sorted theme list: unless an index is -1, the theme whose folder
// userDir + "music/" + name (or "wall/" + name) equals the stored folder exactly gives the index.
// themeNames are the theme file names without extension, in list order.
void RelinkThemeFolders(const std::string& userDir, const std::vector<std::string>& themeNames);

// The in-memory edit of a full save, in key order (no file access).
void StoreSettings(IniFile& file);
// Loads block.ini, applies StoreSettings and replaces the file once (making its folder when it
// is missing). The caller lets pending
// window messages run afterwards. Returns false when the file could not be written.
bool SaveSettings(const std::string& path);

// A confirmed name entry: Game/NameEntry, and Game/Check counted up while below 25.
bool WriteNameEntry(const std::string& path);
