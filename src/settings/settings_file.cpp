/*
 * Moves the player's settings between block.ini and the global settings object. LoadSettingsIni
 * picks the text, from a replay or from disk, and the Read functions copy keys into settings,
 * taking defaults for missing ones. ReadDisplaySettings has to run before ReadSettings, which uses
 * the screen and window sizes for the scaling and the window position. Saving goes the other way:
 * the file is loaded again, StoreSettings or WriteNameEntry edits the keys it owns, and
 * ReplaceFile writes the result and reports the first failure to the player.
 */
#include "settings/settings_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/game_paths.h"
#include "base/line_reader.h"
#include "base/player_files.h"
#include "base/translation.h"
#include "platform/key_names.h"
#include "platform/platform.h"
#include "settings/settings.h"

// Holds the flag that limits the save warning to one; it outlives a single save, so repeated
// failures stay quiet.
SettingsFileState settingsFileState;

namespace {

// Lookups ignore ASCII case, but these spellings are what a newly added section gets in the file.
constexpr char kControl[] = "Control";
constexpr char kGraphic[] = "Graphic";
constexpr char kAudio[] = "Audio";
constexpr char kOther[] = "Other";
constexpr char kWindow[] = "Window";
constexpr char kGame[] = "Game";
constexpr char kKeys[] = "Keys";

const char kSaveFailedCaption[] = "Pelmarix";
// Kept in Japanese and passed through Translate only when the warning is shown, so the language in
// force at that moment applies.
constexpr std::string_view kSaveFailedText =
    TextToTranslate("設定を保存できませんでした。\n設定フォルダに書き込めるか確かめてください。");

// The score pop-up ring and the spark list hold 576 records; a larger DrawNum from an edited
// file would index past them, so it is clamped here (deliberate; the options screen keeps it).
constexpr std::int32_t kDrawNumMin = -1;
constexpr std::int32_t kDrawNumMax = 575;
// Start-up makes a wallpaper surface only for types 0..3; any other value would leave the
// wallpaper code without one, so it becomes 0 (deliberate).
constexpr std::int32_t kWallpaperTypeMax = 3;
constexpr std::int32_t kSnapBufferMax = 127;

// Window sizes from the file are kept to what the display can show: at least the logical frame,
// at most the desktop (a window of 100000 pixels came up black, and larger ones could not be
// allocated at all). A full-screen size above the desktop is left to the mode check.
constexpr std::int32_t kMinDisplayWidth = 320;
constexpr std::int32_t kMinDisplayHeight = 240;
// So much of the window stays on the desktop that it can be grabbed and moved back.
constexpr std::int32_t kReachableEdge = 64;

// std::clamp needs low <= high, so a desktop smaller than low raises the upper bound to low. With
// low 320, a value of 100000 becomes 1920 on a 1920-wide desktop and 320 on a 200-wide one.
std::int32_t ClampToDisplay(std::int32_t value, std::int32_t low, std::int32_t desktop) {
  return std::clamp(value, low, std::max(low, desktop));
}

// The one way DrawNum gets from the file into settings, so the clamp cannot be bypassed: 1000
// becomes 575.
std::int32_t ReadDrawNum(const IniFile& file, std::int32_t fallback) {
  return std::clamp(ReadIniInteger(file, kGraphic, "DrawNum", fallback), kDrawNumMin, kDrawNumMax);
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Fills the four custom quality fields without looking at settings.quality; callers decide whether
// the file's values should count.
void ReadCustomQualityFrom(const IniFile& file) {
  const Settings defaults;
  settings.visualEffect = ReadIniBool(file, kGraphic, "VisualEffect", defaults.visualEffect);
  settings.shadow = ReadIniBool(file, kGraphic, "Shadow", defaults.shadow);
  settings.afterBroken = ReadIniInteger(file, kGraphic, "AfterBroken", defaults.afterBroken);
  settings.drawNum = ReadDrawNum(file, defaults.drawNum);
}

// Items are taken as they are, blanks included: "a,,b" gives "a", "" and "b", and a trailing comma
// adds an empty item.
std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> items;
  // Without this, empty text would come back as one empty item and an empty list would not survive
  // a save and reload.
  if (text.empty()) return items;
  std::size_t begin = 0;
  while (true) {
    const std::size_t comma = text.find(',', begin);
    items.push_back(
        text.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin));
    if (comma == std::string::npos) break;
    begin = comma + 1;
  }
  return items;
}

std::string JoinWithCommas(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += ',';
    text += items[i];
  }
  return text;
}

// With playerFiles.leaveUntouched set nothing is written and the caller still gets true, as after
// a real save.
bool ReplaceFile(const IniFile& file, const std::string& path) {
  if (playerFiles.leaveUntouched) return true;
  std::string error;
  MakeFolderFor(path);  // a failure shows in the write
  if (SaveIniFile(file, path, error)) return true;
  // Only the first failure prints and warns; later ones still return false to the caller.
  if (!settingsFileState.writeFailureReported) {
    settingsFileState.writeFailureReported = true;
    std::fprintf(stderr, "pelmarix: settings not saved to %s (%s)\n", path.c_str(), error.c_str());
    platform::Current().ShowWarning(kSaveFailedCaption, std::string(Translate(kSaveFailedText)));
  }
  return false;
}

}  // namespace

// The folder is appended without a separator, so userDir must already end in one.
std::string DefaultWallDir(const std::string& userDir) { return userDir + "wall/2424v06"; }
std::string DefaultMusicDir(const std::string& userDir) { return userDir + "music/2424v06"; }

// Sets the five display fields and nothing else. It asks the platform for the desktop size, so the
// platform must be able to answer by now.
void ReadDisplaySettingsFrom(const IniFile& file) {
  const Settings defaults;
  settings.createVideoMemory =
      ReadIniBool(file, kGraphic, "CreateVideoMemory", defaults.createVideoMemory);
  settings.fullScreenXRes =
      ReadIniInteger(file, kGraphic, "FullScreenXRes", defaults.fullScreenXRes);
  settings.fullScreenYRes =
      ReadIniInteger(file, kGraphic, "FullScreenYRes", defaults.fullScreenYRes);
  settings.windowXRes = ReadIniInteger(file, kGraphic, "WindowXRes", defaults.windowXRes);
  settings.windowYRes = ReadIniInteger(file, kGraphic, "WindowYRes", defaults.windowYRes);
  const platform::Platform& display = platform::Current();
  settings.windowXRes =
      ClampToDisplay(settings.windowXRes, kMinDisplayWidth, display.DesktopWidth());
  settings.windowYRes =
      ClampToDisplay(settings.windowYRes, kMinDisplayHeight, display.DesktopHeight());
  // Full-screen sizes are only raised to the minimum: 100 x 100 becomes 320 x 240, while 9999 x
  // 9999 passes through.
  settings.fullScreenXRes = std::max(settings.fullScreenXRes, kMinDisplayWidth);
  settings.fullScreenYRes = std::max(settings.fullScreenYRes, kMinDisplayHeight);
}

// Case does not matter, so "JA" is read as "ja". A missing, empty or unknown value becomes
// automatic choice, which means settings.language holds one of the three known words after a read.
std::string ReadLanguageSetting(const IniFile& file) {
  std::string value(FindIniValue(file, kOther, "Language").value_or(""));
  std::transform(value.begin(), value.end(), value.begin(), LowerAscii);
  for (const std::string_view known : {kLanguageJapanese, kLanguageEnglish}) {
    if (value == known) return value;
  }
  return std::string(kLanguageAuto);
}

// The replay hook comes first; when it is unset or returns false the disk file is used. Only a
// disk read is passed to noteSettingsFile, and what it gets is the text after the size cap, empty
// for a missing file.
IniFile LoadSettingsIni(const std::string& path) {
  std::string replayed;
  if (playerFiles.replayedSettingsFile != nullptr && playerFiles.replayedSettingsFile(replayed)) {
    return ParseIniText(replayed);
  }
  IniFile file = LoadIniFile(path);
  if (playerFiles.noteSettingsFile != nullptr) playerFiles.noteSettingsFile(file.text);
  return file;
}

// Loads the text by itself, apart from ReadSettings, because the sizes are needed earlier than the
// rest.
void ReadDisplaySettings(const std::string& path) {
  ReadDisplaySettingsFrom(LoadSettingsIni(path));
}

// Unknown names and clashes keep the default, said once each on stderr.
KeyBindings ReadKeyBindings(const IniFile& file) {
  std::array<platform::Key, kKeyActionCount> wanted{};
  std::string complaints;
  for (std::size_t a = 0; a < kKeyActionCount; ++a) {
    // A missing key and an empty one both give an empty name, which is not complained about.
    // StoreSettings writes an empty name for an action without a key, so such a line reads back
    // quietly.
    const std::string name = ReadIniString(file, kKeys, kKeyActions[a].name, "");
    wanted[a] = platform::KeyFromName(name);
    if (!name.empty() && wanted[a] == platform::Key::unknown) {
      complaints += std::string("[Keys] ") + kKeyActions[a].name + "=" + QuotedText(name) +
                    ": no such key; the default stays\n";
    }
  }
  // Names alone were checked so far; clashes between actions are settled here, and the bindings
  // returned may differ from wanted.
  KeyBindings bindings = BindKeys(wanted, complaints);
  if (!complaints.empty()) std::fprintf(stderr, "pelmarix: block.ini %s", complaints.c_str());
  return bindings;
}

// Reads three audio keys without touching other settings. A missing key goes back to its default,
// not to the value now in memory.
void ReadSoundLevels(const IniFile& file) {
  const Settings defaults;
  settings.enableSE = ReadIniBool(file, kAudio, "EnableSE", defaults.enableSE);
  settings.seVolume = ReadIniInteger(file, kAudio, "Volume", defaults.seVolume);
  settings.bgmVolume =
      std::clamp(ReadIniInteger(file, kAudio, "BGMVolume", defaults.bgmVolume), 0, 100);
}

// Fills every field except the five read by ReadDisplaySettingsFrom. Fallbacks come from a fresh
// Settings, so reading again resets keys that have vanished from the file. It also acts on the
// platform: it moves the window in window mode and sets the screen snap.
void ReadSettingsFrom(const IniFile& file, const std::string& userDir) {
  const Settings defaults;
  Settings& s = settings;

  s.sliderSpeed = ReadIniInteger(file, kControl, "Slider", defaults.sliderSpeed);
  s.ballSpeed = ReadIniInteger(file, kControl, "BallSpeed", defaults.ballSpeed);
  s.friction = ReadIniInteger(file, kControl, "Friction", defaults.friction);
  // Key strings must match those in StoreSettings letter for letter, odd spellings included;
  // changing one side alone would leave saved values unread.
  s.reflectionType = ReadIniInteger(file, kControl, "RefrectionType", defaults.reflectionType);
  s.keyboardMode = ReadIniBool(file, kControl, "Keyboard", defaults.keyboardMode);

  s.windowMode = ReadIniBool(file, kGraphic, "WindowMode", defaults.windowMode);
  s.quality = ReadIniInteger(file, kGraphic, "Quality", defaults.quality);
  s.wallDir = ReadIniString(file, kGraphic, "WallDir", DefaultWallDir(userDir));
  s.wallIndex = ReadIniInteger(file, kGraphic, "Wall", defaults.wallIndex);
  s.backWall = ReadIniInteger(file, kGraphic, "BackWall", defaults.backWall);
  s.wallpaperType = ReadIniInteger(file, kGraphic, "WallpaperType", defaults.wallpaperType);
  if (s.wallpaperType < 0 || s.wallpaperType > kWallpaperTypeMax) s.wallpaperType = 0;
  s.wallpaperTransparency =
      ReadIniInteger(file, kGraphic, "WallpaperTransparency", defaults.wallpaperTransparency);
  s.scaling = ReadIniInteger(file, kGraphic, "Scaling", defaults.scaling);
  // Has to come before the doubling check below, which may then turn a valid 1 into 2.
  if (s.scaling < 0 || s.scaling > 3) s.scaling = 0;
  // Doubling needs a 1280 x 960 screen; on a smaller one it becomes the 4:3 fit.
  if (s.scaling == 1 && (s.fullScreenXRes < 1280 || s.fullScreenYRes < 960)) s.scaling = 2;
  // Quality 0 gives no effect, no shadow, 0 and 0; quality 1 gives no effect, shadow, 3 and 15;
  // quality 2 is the same as 1 with the effect on.
  if (s.quality > 2) {
    ReadCustomQualityFrom(file);
  } else {
    // Low, Middle and High decide the four keys; whatever the file holds for them is ignored.
    s.visualEffect = s.quality == 2;
    s.shadow = s.quality != 0;
    s.afterBroken = s.quality != 0 ? 3 : 0;
    s.drawNum = s.quality != 0 ? 15 : 0;
  }
  s.useSpi = ReadIniBool(file, kGraphic, "UseSPI", defaults.useSpi);

  ReadSoundLevels(file);  // EnableSE, Volume, BGMVolume
  s.seChannels = ReadIniInteger(file, kAudio, "Channel", defaults.seChannels);
  s.sePan = ReadIniInteger(file, kAudio, "Pan", defaults.sePan);
  s.sePriority = ReadIniBool(file, kAudio, "Priority", defaults.sePriority);
  s.bgmMode = ReadIniInteger(file, kAudio, "BGM", defaults.bgmMode);
  s.musicDir = ReadIniString(file, kAudio, "MusicDir", DefaultMusicDir(userDir));
  s.musicIndex = ReadIniInteger(file, kAudio, "Music", defaults.musicIndex);
  s.seFormat = ReadIniInteger(file, kAudio, "SEFormat", defaults.seFormat);
  // The default list is joined and split again so that file text and default take one route. An
  // empty "MusicExt=" gives an empty list, not the default.
  s.musicExtensions = SplitAtCommas(
      ReadIniString(file, kAudio, "MusicExt", JoinWithCommas(defaults.musicExtensions)));

  s.frameInterval = ReadIniInteger(file, kOther, "FrameRoop", defaults.frameInterval);
  s.backRed = ReadIniInteger(file, kOther, "Red", defaults.backRed);
  s.backGreen = ReadIniInteger(file, kOther, "Green", defaults.backGreen);
  s.backBlue = ReadIniInteger(file, kOther, "Blue", defaults.backBlue);
  s.chipHelp = ReadIniBool(file, kOther, "ChipHelp", defaults.chipHelp);
  s.assist = ReadIniBool(file, kOther, "Assist", defaults.assist);
  s.showTime = ReadIniBool(file, kOther, "ShowTime", defaults.showTime);
  s.chipFont = ReadIniString(file, kOther, "ChipFont", defaults.chipFont);
  s.showFps = ReadIniBool(file, kOther, "ShowFPS", defaults.showFps);
  s.cursorColor = ReadIniInteger(file, kOther, "CursorColor", defaults.cursorColor);
  s.language = ReadLanguageSetting(file);
  s.pauseOnDeactivate = ReadIniBool(file, kOther, "PauseOnDeactivate", defaults.pauseOnDeactivate);

  s.entryName = ReadIniString(file, kGame, "NameEntry", defaults.entryName);
  s.entryCount = ReadIniInteger(file, kGame, "Check", defaults.entryCount);
  s.reverseMode = ReadIniInteger(file, kGame, "ReverseMode", defaults.reverseMode);
  s.easyMode = ReadIniInteger(file, kGame, "EasyMode", defaults.easyMode);
  s.keys = ReadKeyBindings(file);

  platform::Platform& backend = platform::Current();
  // A 640-wide window on a 1920 x 1080 desktop may have x from -576 to 1856 and y from 0 to 1016,
  // so 64 pixels stay reachable at either side. In full screen the stored position is neither read
  // nor changed here.
  if (s.windowMode) {
    // The window system may refuse a position off the screen: keep where the window really is.
    // Within reach: the title bar on the desktop, and a corner of the window with it.
    const std::int32_t x = std::clamp(ReadIniInteger(file, kWindow, "X", defaults.windowLeft),
                                      kReachableEdge - s.windowXRes,
                                      std::max(0, backend.DesktopWidth() - kReachableEdge));
    // The max with 0 keeps the upper bound from dropping below the lower one on a tiny desktop,
    // which std::clamp does not allow.
    const std::int32_t y = std::clamp(ReadIniInteger(file, kWindow, "Y", defaults.windowTop), 0,
                                      std::max(0, backend.DesktopHeight() - kReachableEdge));
    backend.MoveWindow(x, y);
    const platform::WindowGeometry geometry = backend.GetWindowGeometry();
    s.windowLeft = geometry.left;
    s.windowTop = geometry.top;
  }
  s.screenSnap = ReadIniBool(file, kWindow, "ScreenSnap", defaults.screenSnap);
  s.snapBuffer = std::clamp(ReadIniInteger(file, kWindow, "SnapBuffer", defaults.snapBuffer), 0,
                            kSnapBufferMax);
  // Outside the window-mode branch, so the platform learns the snap setting in full screen too.
  backend.SetScreenSnap(s.screenSnap, s.snapBuffer);

  s.spiFilter = ReadIniString(file, kGraphic, "SPIFilter", defaults.spiFilter);
}

// userDir only supplies the default wallpaper and music folders; paths found in the file are taken
// as written.
void ReadSettings(const std::string& path, const std::string& userDir) {
  ReadSettingsFrom(LoadSettingsIni(path), userDir);
}

// Brings back the player's own four values after a preset has overwritten them in memory;
// StoreSettings leaves those lines alone under a preset, so the file still has them.
void ReadCustomQuality(const std::string& path) { ReadCustomQualityFrom(LoadSettingsIni(path)); }

// ReadSettingsFrom keeps these four as found in the file, so this must follow it; a ball speed of
// 1000 becomes 400. A later save writes the clamped values back.
void ClampStartupSettings() {
  settings.sliderSpeed = std::clamp(settings.sliderSpeed, 5, 300);
  settings.ballSpeed = std::clamp(settings.ballSpeed, 50, 400);
  settings.friction = std::clamp(settings.friction, 5, 95);
  settings.frameInterval = std::clamp(settings.frameInterval, 8, 16);
}

// A saved index is only a position in the theme list, so it is found again from the saved folder.
// With themes A, B, C and a musicDir of userDir + "music/B" the index becomes 1. The comparison is
// exact; without a match the old index stays, and an index of -1 is left alone even if the folder
// matches.
void RelinkThemeFolders(const std::string& userDir, const std::vector<std::string>& themeNames) {
  for (std::size_t i = 0; i < themeNames.size(); ++i) {
    const auto index = static_cast<std::int32_t>(i);
    if (settings.musicIndex != -1 && userDir + "music/" + themeNames[i] == settings.musicDir) {
      settings.musicIndex = index;
    }
    if (settings.wallIndex != -1 && userDir + "wall/" + themeNames[i] == settings.wallDir) {
      settings.wallIndex = index;
    }
  }
}

// Edits the given text in memory only. Channel, Priority, ChipFont and SPIFilter are read but not
// written here, so the player's lines for them stay as they are; NameEntry and Check belong to
// WriteNameEntry.
void StoreSettings(IniFile& file) {
  const Settings& s = settings;

  WriteIniInteger(file, kControl, "Slider", s.sliderSpeed);
  WriteIniInteger(file, kControl, "BallSpeed", s.ballSpeed);
  WriteIniInteger(file, kControl, "Friction", s.friction);
  WriteIniInteger(file, kControl, "RefrectionType", s.reflectionType);
  WriteIniBool(file, kControl, "Keyboard", s.keyboardMode);

  WriteIniInteger(file, kGraphic, "Quality", s.quality);
  // Under a preset these fields hold the preset's values; writing them would destroy the custom
  // ones kept in the file.
  if (s.quality == 3) {
    WriteIniBool(file, kGraphic, "VisualEffect", s.visualEffect);
    WriteIniBool(file, kGraphic, "Shadow", s.shadow);
    WriteIniInteger(file, kGraphic, "AfterBroken", s.afterBroken);
    WriteIniInteger(file, kGraphic, "DrawNum", s.drawNum);
  }
  WriteIniInteger(file, kGraphic, "BackWall", s.backWall);
  WriteIniInteger(file, kGraphic, "WallpaperType", s.wallpaperType);
  WriteIniInteger(file, kGraphic, "WallpaperTransparency", s.wallpaperTransparency);
  WriteIniString(file, kGraphic, "WallDir", s.wallDir);
  WriteIniInteger(file, kGraphic, "Wall", s.wallIndex);
  WriteIniInteger(file, kGraphic, "Scaling", s.scaling);
  WriteIniBool(file, kGraphic, "CreateVideoMemory", s.createVideoMemory);
  WriteIniBool(file, kGraphic, "WindowMode", s.windowMode);
  WriteIniBool(file, kGraphic, "UseSPI", s.useSpi);
  WriteIniInteger(file, kGraphic, "FullScreenXRes", s.fullScreenXRes);
  WriteIniInteger(file, kGraphic, "FullScreenYRes", s.fullScreenYRes);
  WriteIniInteger(file, kGraphic, "WindowXRes", s.windowXRes);
  WriteIniInteger(file, kGraphic, "WindowYRes", s.windowYRes);

  WriteIniBool(file, kAudio, "EnableSE", s.enableSE);
  WriteIniInteger(file, kAudio, "Volume", s.seVolume);
  WriteIniInteger(file, kAudio, "Pan", s.sePan);
  WriteIniInteger(file, kAudio, "BGM", s.bgmMode);
  WriteIniString(file, kAudio, "MusicDir", s.musicDir);
  WriteIniInteger(file, kAudio, "Music", s.musicIndex);
  WriteIniInteger(file, kAudio, "SEFormat", s.seFormat);
  WriteIniString(file, kAudio, "MusicExt", JoinWithCommas(s.musicExtensions));
  WriteIniInteger(file, kAudio, "BGMVolume", s.bgmVolume);

  WriteIniBool(file, kOther, "ShowFPS", s.showFps);
  WriteIniInteger(file, kOther, "Red", s.backRed);
  WriteIniInteger(file, kOther, "Green", s.backGreen);
  WriteIniInteger(file, kOther, "Blue", s.backBlue);
  WriteIniBool(file, kOther, "ChipHelp", s.chipHelp);
  WriteIniBool(file, kOther, "Assist", s.assist);
  WriteIniInteger(file, kOther, "CursorColor", s.cursorColor);
  WriteIniBool(file, kOther, "ShowTime", s.showTime);
  WriteIniInteger(file, kOther, "FrameRoop", s.frameInterval);
  WriteIniString(file, kOther, "Language", s.language);
  WriteIniBool(file, kOther, "PauseOnDeactivate", s.pauseOnDeactivate);

  // In a window its live position counts; in full screen the one remembered when it was left.
  std::int32_t left = s.windowLeft;
  std::int32_t top = s.windowTop;
  if (s.windowMode) {
    // The player may have dragged the window since settings was filled, so the platform is asked.
    // settings itself is not updated.
    const platform::WindowGeometry geometry = platform::Current().GetWindowGeometry();
    left = geometry.left;
    top = geometry.top;
  }
  WriteIniInteger(file, kWindow, "X", left);
  WriteIniInteger(file, kWindow, "Y", top);
  WriteIniBool(file, kWindow, "ScreenSnap", s.screenSnap);
  WriteIniInteger(file, kWindow, "SnapBuffer", s.snapBuffer);

  if (s.entryCount == kEntriesForReverse)
    WriteIniInteger(file, kGame, "ReverseMode", s.reverseMode);
  WriteIniInteger(file, kGame, "EasyMode", s.easyMode);

  // Writes a line for each action, defaults included, so the file shows the player every name that
  // can be bound.
  for (std::size_t a = 0; a < kKeyActionCount; ++a) {
    const platform::Key key = s.keys.keyOf[a];
    WriteIniString(file, kKeys, kKeyActions[a].name,
                   key == platform::Key::unknown ? "" : platform::KeyName(key));
  }
}

// Starts from the file as it is on disk now, not from LoadSettingsIni, so a replayed text never
// becomes the base of a save and lines StoreSettings does not write are carried over.
bool SaveSettings(const std::string& path) {
  IniFile file = LoadIniFile(path);
  StoreSettings(file);
  return ReplaceFile(file, path);
}

// Touches only the [Game] name and count, so other settings changed in memory but not yet saved do
// not slip into the file.
bool WriteNameEntry(const std::string& path) {
  IniFile file = LoadIniFile(path);
  WriteIniString(file, kGame, "NameEntry", settings.entryName);
  // Counting stops at kEntriesForReverse: 24 becomes 25 and is written, and from then on only the
  // name is. StoreSettings tests for exactly that value before it writes ReverseMode. The count
  // goes up in memory before the write and stays up if the write fails.
  if (settings.entryCount < kEntriesForReverse) {
    ++settings.entryCount;
    WriteIniInteger(file, kGame, "Check", settings.entryCount);
  }
  return ReplaceFile(file, path);
}
