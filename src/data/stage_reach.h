// Counted blocks that a ball reaches only by breaking hard blocks: the theme tool and the stage
// editor tell the author of them (the stage can still be cleared: hard blocks break after 20
// hits, but such a pocket makes a long grind).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "data/stage_data.h"

// The other cell of the two-cell block at (column, row), when its link names one inside the field.
bool StageBlockPartner(const StageImage& image, std::int32_t stage, std::int32_t column,
                       std::int32_t row, std::int32_t& partnerColumn, std::int32_t& partnerRow);

// Counted blocks walled in by hard blocks: a ball comes up from the paddle below the bottom row and
// passes through empty cells and every block it can break on the way, but not through hard
// (20-hit) blocks, and not between two cells that only touch at a corner. Column, row pairs in
// column order.
std::vector<std::array<std::int32_t, 2>> UnreachableBlocks(const StageImage& image,
                                                           std::int32_t stage);
