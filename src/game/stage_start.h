// Starting a game and a stage: counters, the play grid from the stage data, the start positions,
// and the per-frame ageing of the display timers.
#pragma once

#include <cstdint>

void StartGame();
// Copies stage stageIndex of the loaded theme into the play grid, applying the reverse type.
void LoadStageGrid();
void ResetStage();
void SetWallCell(std::int32_t column, std::int32_t row);
void TickGameTimers();

// Time bonus for the current clock: 500 per second left of three seconds per counted block.
std::int32_t ComputeTimeBonus();
// Random fly velocities for every field cell, each component in -range..range and not both 0;
// the second cell of a two-cell block copies its partner's.
void GiveFlyVelocities(std::int32_t range);
// Moves every field cell by factor times its fly velocity.
void MoveFieldCells(std::int32_t factor);

// The chosen theme's game music and stage comment for the stage being played (game.stageIndex).
void PlayGameMusic();
void LoadStageComment();
