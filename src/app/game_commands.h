// Game entry points for the command line.
#pragma once

#include <cstdint>
#include <string>

// Starts a game of the listed theme named theme (its file name without ".bt2"): a normal game
// when stage is 0, else a stage-select game of stage 1..16. Makes the same calls as the theme
// select and stage select screens. False, with a message on standard error, when the theme is
// not listed or has no such stage.
bool StartCommandLineGame(const std::string& theme, std::int32_t stage);

// The game's lines of --dump-state, each ending in '\n'.
std::string GameStateText();
