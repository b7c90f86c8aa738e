// The fifteen sound effects, synthesised.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr std::int32_t kEffectCount = 15;

// File names in effect id order (the order the game loads them in).
extern const std::array<const char*, kEffectCount> kEffectFileNames;

// The 16-bit mono samples at kSampleRate of effect id 0 to 14; empty for any other id.
std::vector<std::int16_t> SynthesiseEffect(std::int32_t id);

}  // namespace soundgen
