// The game's one random generator: seeded once at start-up (from the clock or --seed), so that a
// recorded game replays exactly.
#pragma once

#include <cstdint>

void SeedRandom(std::uint32_t seed);
// Uniform integer 0 .. range - 1 (0 when range is 0 or less).
std::int32_t RandomInt(std::int32_t range);
std::uint32_t RandomSeedState();
