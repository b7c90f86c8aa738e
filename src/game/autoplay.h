// Computer play, for recording test games: the paddle follows the lowest falling ball, the ball
// is launched and items are used now and then. Its output is ordinary mouse input, so a game it
// recorded replays without it.
#pragma once

#include <cstdint>

#include "core/input_feed.h"

AutoplayInput AutoplayStep(std::uint64_t frame);
