/*
 * Holds the current game mode, which starts as modeNone.
 */
#include "game/game_mode.h"

std::uint8_t gameMode = modeNone;

void ResetGameMode() { gameMode = modeNone; }
