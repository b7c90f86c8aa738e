// Start-up and shutdown of the game: the required-file check, the start-up sequence in its
// fixed order, and the orderly end.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// The twenty files in data/ without which the game does not start.
extern const std::array<const char*, 20> kRequiredDataFiles;

struct StartupOptions {
  bool forceWindowMode = false;  // --window
  bool hasSeed = false;
  std::uint32_t seed = 0;
};

// The game's language from block.ini's Language key and the locale, chosen once before the
// window opens, so that its caption and every warning are in that language.
void ChooseLanguage();
void FormCreate();
void DDDD1Init(const StartupOptions& options);
void FormDestroy();
void DDDD1Destroy();
