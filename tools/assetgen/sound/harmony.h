// Chord progressions and chord voicings of the composer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "composer.h"

namespace soundgen {

// One chord per bar.
using Progression = std::vector<Chord>;

// A phrase of 4, 6, 8 or 12 bars in the mode: closed phrases come home to the tonic on the last
// bar, open ones stop on the dominant so the next section (or the loop) answers them. A 12-bar
// blues phrase is written when blues is set.
Progression ComposeProgression(Dice& dice, ModeId mode, std::int32_t bars, bool closed, bool blues);

// The triad closely voiced around centre (a MIDI note).
std::array<std::int32_t, 3> Voicing(const Key& key, const Chord& chord, std::int32_t centre);
// The chord root in the octave from lowest up.
std::int32_t RootAtOrAbove(const Key& key, const Chord& chord, std::int32_t lowest);

}  // namespace soundgen
