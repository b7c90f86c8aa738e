// The frame's poll: the snapshot filled from the input feed's devices (live, scripted or replayed).
#pragma once

#include <cstdint>

#include "input/input.h"

// Empties the snapshot and fills it from one device.
void PollInput(std::int32_t device);
