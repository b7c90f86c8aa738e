// The composer of the background music: the menu pieces and the sets of game pieces.
#pragma once

#include <cstdint>

#include "file_output.h"

namespace soundgen {

constexpr std::int32_t kGameTrackCount = 16;

Bytes ComposeTitleTrack();
Bytes ComposeSelectTrack();
Bytes ComposeNameEntryTrack();
// Game piece number 1 to 16 of a set. The seed picks the set's character: 0 the bright pop of
// the starter theme, 1 the ticking minor of Clockwork, 2 the lilting waltzes of Flower Garden
// (assetgen hands the themes these seeds in this order); further seeds cycle through the three
// with other tunes and tempos. The number picks meter, form, key, tempo, groove and instruments
// within the character.
Bytes ComposeGameTrack(std::uint32_t seed, std::int32_t number);

}  // namespace soundgen
