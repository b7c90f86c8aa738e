// The tunes: phrases built from two-bar motifs that come back, answer and close.
#pragma once

#include <cstdint>
#include <vector>

#include "composer.h"
#include "harmony.h"

namespace soundgen {

struct TuneShape {
  std::int32_t density = 1;  // 0 long notes, 1 mixed, 2 running
  std::int32_t low = 3;      // lowest and highest scale degree the tune may reach
  std::int32_t high = 13;
};

// A tune over the progression (one chord a bar, 4, 6, 8 or 12 bars). Notes on the beats sit on
// chord tones; the last note lands on the last chord's root so the phrase closes.
std::vector<PhraseNote> ComposeTune(Dice& dice, const Meter& meter, const Progression& chords,
                                    const TuneShape& shape);

}  // namespace soundgen
