// Every user setting of block.ini, one field per key, with its default. Other modules read these
// fields; only the settings file code, the options screen and the name entry write the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/key_bindings.h"

// The reverse stage types are offered, and their setting saved, from this many completed name
// entries on.
constexpr std::int32_t kEntriesForReverse = 25;

struct Settings {
  // Graphic, first pass
  bool createVideoMemory = false;
  std::int32_t fullScreenXRes = 640;
  std::int32_t fullScreenYRes = 480;
  std::int32_t windowXRes = 640;
  std::int32_t windowYRes = 480;
  // Control
  std::int32_t sliderSpeed = 50;
  std::int32_t ballSpeed = 350;
  std::int32_t friction = 75;
  std::int32_t reflectionType = 1;
  bool keyboardMode = false;
  // Graphic
  bool windowMode = false;
  std::int32_t quality = 2;
  std::string wallDir;  // appDir + "wall/2424v06" once appDir is known
  std::int32_t wallIndex = 0;
  std::int32_t backWall = 2;
  std::int32_t wallpaperType = 0;
  std::int32_t wallpaperTransparency = 255;
  std::int32_t scaling = 0;
  bool visualEffect = true;
  bool shadow = true;
  std::int32_t afterBroken = 3;
  std::int32_t drawNum = 15;
  bool useSpi = false;
  // Audio
  bool enableSE = true;
  std::int32_t seChannels = 8;
  std::int32_t seVolume = 5;
  std::int32_t sePan = 2;
  bool sePriority = true;
  std::int32_t bgmMode = 0;
  std::string musicDir;  // appDir + "music/2424v06"
  std::int32_t musicIndex = 0;
  std::int32_t seFormat = 7;
  std::vector<std::string> musicExtensions{".mid", ".wma", ".mp3"};
  std::int32_t bgmVolume = 50;
  // Other
  std::int32_t frameInterval = 16;
  std::int32_t backRed = 0;
  std::int32_t backGreen = 0;
  std::int32_t backBlue = 0;
  bool chipHelp = true;
  bool assist = true;
  bool showTime = false;
  std::string chipFont = "MS Gothic";
  bool showFps = false;
  std::int32_t cursorColor = 0;
  std::string language = "auto";  // "auto", "ja" or "en"; decides the texts at the next start
  bool pauseOnDeactivate = true;  // losing the focus in serve or play pauses the game
  // Game
  std::string entryName = "Pelmarix";
  std::int32_t entryCount = 0;
  std::int32_t reverseMode = 0;
  std::int32_t easyMode = 0;
  // Window
  std::int32_t windowLeft = 0;
  std::int32_t windowTop = 0;
  bool screenSnap = true;
  std::int32_t snapBuffer = 10;
  // Graphic, handed to the picture plug-in loader
  std::string spiFilter = "*.spi";
  // Keys
  KeyBindings keys = DefaultKeyBindings();

  bool operator==(const Settings&) const = default;
};

extern Settings settings;

// Every field back to its default (the two folders empty until ReadSettings knows appDir), and the
// settings file's once-per-run error report re-armed.
void ResetSettings();
