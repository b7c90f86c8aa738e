// Reading and writing the keys of block.ini: the two start-up passes with their rules, the full
// write, and the few places that touch single keys. The window calls go through
// platform::Current(); everything else is plain files.
#pragma once

#include <string>
#include <vector>

#include "settings/ini_file.h"

struct SettingsFileState {
  // A failed write is reported on standard error once per run; the game goes on without it.
  bool writeFailureReported = false;
};

extern SettingsFileState settingsFileState;

std::string DefaultWallDir(const std::string& appDir);
std::string DefaultMusicDir(const std::string& appDir);

// First pass, before the full-screen check: CreateVideoMemory and the four resolutions.
void ReadDisplaySettings(const std::string& path);
void ReadDisplaySettingsFrom(const IniFile& file);

// Second pass: every other key, in file-table order, with the read rules. Needs the full-screen
// values after the check. Moves the window (window mode) and hands it the snap settings.
void ReadSettings(const std::string& path, const std::string& appDir);
void ReadSettingsFrom(const IniFile& file, const std::string& appDir);

// Other/Language: "auto", "ja" or "en" (letters in any case); anything else reads as "auto".
std::string ReadLanguageSetting(const IniFile& file);

// The options screen's switch to Custom quality: the four derived keys again, with defaults.
void ReadCustomQuality(const std::string& path);

// Start-up ranges of Slider, BallSpeed, Friction and FrameRoop.
void ClampStartupSettings();

// Points Music and Wall at the sorted theme list: unless an index is -1, the theme whose folder
// appDir + "music/" + name (or "wall/" + name) equals the stored folder exactly gives the index.
// themeNames are the theme file names without extension, in list order.
void RelinkThemeFolders(const std::string& appDir, const std::vector<std::string>& themeNames);

// The in-memory edit of a full save, in key order (no file access).
void StoreSettings(IniFile& file);
// Loads block.ini, applies StoreSettings and replaces the file once. The caller lets pending
// window messages run afterwards. Returns false when the file could not be written.
bool SaveSettings(const std::string& path);

// A confirmed name entry: Game/NameEntry, and Game/Check counted up while below 25.
bool WriteNameEntry(const std::string& path);
