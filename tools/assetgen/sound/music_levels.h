// The level of each piece, so that everything a player hears one piece after another (title,
// select, name entry and every theme's game pieces) sits at one loudness and none clips at the
// game's loudest music volume. The pieces differ in instruments, density and dynamics, which no
// rule of thumb levels to a few decibels, so the levels are measured: scripts/music-levels.sh
// renders every piece through fluidsynth with the General MIDI sound font the game plays with
// and prints how far each lies from the common level. They live in the MIDI data (expression),
// not in a synthesizer's gain, so any General MIDI player hears the same balance.
#pragma once

#include <cstdint>

namespace soundgen {

enum MenuPiece : std::int32_t { mpTitle, mpSelect, mpNameEntry };

double MenuPieceLevelDb(MenuPiece piece);
// Game piece number 1 to 16 of the set with this seed; 0 for the sets no theme ships.
double GamePieceLevelDb(std::uint32_t seed, std::int32_t number);

}  // namespace soundgen
