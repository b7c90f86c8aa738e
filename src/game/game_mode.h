// What the theme select and the screens after it serve; chosen on the title screen.
#pragma once

#include <cstdint>

enum GameMode : std::uint8_t {
  modeRecords = 0,      // show the records
  modeNormalGame = 1,   // play a theme's stages in order
  modeStageSelect = 2,  // play one chosen stage
  modeNone = 3,         // no game chosen: at start-up, on the title, in its options screen
};

extern std::uint8_t gameMode;

void ResetGameMode();
