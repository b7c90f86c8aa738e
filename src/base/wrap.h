// Counters that run round: the menus' cycling values, the effect rings, the sound channels.
#pragma once

#include <cstdint>

// Adds step; a result at or above limit becomes reset.
void WrapAdd(std::int32_t& value, std::int32_t step, std::int32_t limit, std::int32_t reset);
// Subtracts step; a result at or below limit becomes reset.
void WrapSub(std::int32_t& value, std::int32_t step, std::int32_t limit, std::int32_t reset);
