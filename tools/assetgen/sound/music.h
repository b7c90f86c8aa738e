// The composer of the background music: menu tracks and sets of game tracks.
#pragma once

#include <cstdint>

#include "file_output.h"

namespace soundgen {

constexpr std::int32_t kGameTrackCount = 16;

Bytes ComposeTitleTrack();
Bytes ComposeSelectTrack();
Bytes ComposeNameEntryTrack();
// Game track number 1 to 16 of the set drawn from seed: the number spreads key, tempo, groove
// and instruments, the seed changes the tunes.
Bytes ComposeGameTrack(std::uint32_t seed, std::int32_t number);

}  // namespace soundgen
