#include "base/random.h"

namespace {
std::uint32_t randSeed = 0;
}

void SeedRandom(std::uint32_t seed) { randSeed = seed; }

// Linear congruential step; the high bits of the 64-bit product give an even spread over range.
std::int32_t RandomInt(std::int32_t range) {
  randSeed = randSeed * 134775813u + 1u;
  if (range <= 0) return 0;
  return static_cast<std::int32_t>((static_cast<std::uint64_t>(randSeed) *
                                    static_cast<std::uint32_t>(range)) >>
                                   32);
}

std::uint32_t RandomSeedState() { return randSeed; }
