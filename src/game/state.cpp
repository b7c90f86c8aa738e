/*
 * Defines the single game state and resets it to its member defaults.
 */
#include "game/state.h"

GameState game;

void ResetGameState() { game = GameState{}; }
